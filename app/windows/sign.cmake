# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Signs a Windows executable (Authenticode, SHA-256) with osslsigncode:
#   cmake -DKEY=key.pem -DCERT=cert.pem [-DTIMESTAMP=URL] -DUNSIGNED=file.exe -DSIGNED=signed.exe -P sign.cmake
# KEY and CERT are files (PEM or DER); with TIMESTAMP the signature is
# time-stamped by that server, so it stays valid after the certificate expires.
foreach(name KEY CERT UNSIGNED SIGNED)
  if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
    message(FATAL_ERROR "sign.cmake: ${name} is not given")
  endif()
endforeach()
find_program(OSSLSIGNCODE osslsigncode REQUIRED)
get_filename_component(file_name "${SIGNED}" NAME)
set(command ${OSSLSIGNCODE} sign -certs "${CERT}" -key "${KEY}" -h sha256 -n "Kalvit" -in "${UNSIGNED}" -out "${SIGNED}")
if(TIMESTAMP)
  list(APPEND command -ts "${TIMESTAMP}")
endif()
file(REMOVE "${SIGNED}")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "osslsigncode could not sign ${file_name}:\n${output}")
endif()
