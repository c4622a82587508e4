// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The site's core module (kalvit-core.js and kalvit-core.wasm) under Node,
// through the C entry points the page calls: texts in and out as UTF-8 with
// their length, results, error messages, the separator rule and the error
// box's final stop.
//   node --no-experimental-fetch core_module_test.js SITE_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const site = process.argv[2];
const KalvitCore = require(path.resolve(site, "kalvit-core.js"));

const kNothing = 0;
const kConverted = 1;
const kFailed = 2;

function Bytes(module, text, call) {
  const bytes = new TextEncoder().encode(text);
  const at = module._malloc(Math.max(bytes.length, 1));
  assert.notEqual(at, 0, "malloc");
  try {
    module.HEAPU8.set(bytes, at);
    return call(at, bytes.length);
  } finally {
    module._free(at);
  }
}

function LastText(module) {
  const at = module._KalvitText();
  return new TextDecoder().decode(module.HEAPU8.subarray(at, at + module._KalvitTextLength()));
}

function Convert(module, toFahrenheit, source, separator) {
  const outcome = Bytes(module, source, (at, length) =>
    module._KalvitConvert(toFahrenheit ? 1 : 0, at, length, separator.charCodeAt(0)),
  );
  return { outcome, text: outcome === kNothing ? null : LastText(module) };
}

const notValid = (text) => `'${text}' is not a valid floating point value`;
const overflow = "Floating point overflow";
const longDigits = "1".repeat(10 * 1024 * 1024);

// [direction C->F?, source, separator, outcome, text]
const conversions = [
  [true, "37", ".", kConverted, "98.6"],
  [false, "98.6", ".", kConverted, "37"],
  [true, "-17.7777777777778", ".", kConverted, "-3.9791087091956E-14"],
  [false, "90.4", ".", kConverted, "32.4444444444445"],
  [true, "36,6", ",", kConverted, "97,88"],
  [true, "36.6", ",", kFailed, notValid("36.6")],
  [true, "", ".", kNothing, null],
  [true, " ", ".", kFailed, notValid(" ")],
  [true, "1-2", ".", kFailed, notValid("1-2")],
  [true, "1e309", ".", kFailed, overflow],
  [false, "1.797693134862316e308", ".", kFailed, overflow],
  [true, "9.987184082568422e307", ".", kFailed, overflow],
  // Non-ASCII text is quoted back as it came.
  [true, "摄氏 37", ".", kFailed, notValid("摄氏 37")],
  // Reading stops at a NUL; the message quotes the whole text, NUL included.
  [true, "12\0junk", ".", kConverted, "53.6"],
  [true, "x\0y", ".", kFailed, notValid("x\0y")],
  [true, "9".repeat(4933), ".", kFailed, notValid("9".repeat(4933))],
  [true, "9".repeat(4932), ".", kFailed, overflow],
  // Ten megabytes in and out: the module's memory grows.
  [true, longDigits, ".", kFailed, notValid(longDigits)],
];

// [locale decimal point, separator]
const separators = [
  [".", "."],
  [",", ","],
  ["", "."],
  ["٫", "."],
  ["e", "."],
  ["·", "."],
  ["/", "/"],
];

// [message, shown]
const finalStops = [
  [overflow, `${overflow}.`],
  ["Done.", "Done."],
  ["(x)", "(x)"],
  ["a-", "a-"],
  ["", ""],
  ["摄氏", "摄氏."],
];

async function Main() {
  const module = await KalvitCore({ wasmBinary: fs.readFileSync(path.resolve(site, "kalvit-core.wasm")) });
  let checked = 0;
  for (const [toFahrenheit, source, separator, outcome, text] of conversions) {
    const got = Convert(module, toFahrenheit, source, separator);
    const label = `${toFahrenheit ? "C->F" : "F->C"} ${JSON.stringify(source.slice(0, 40))} (${source.length} chars)`;
    assert.equal(got.outcome, outcome, `${label}: outcome`);
    assert.ok(got.text === text, `${label}: ${JSON.stringify((got.text || "").slice(0, 80))}`);
    ++checked;
  }
  for (const [decimalPoint, separator] of separators) {
    const got = Bytes(module, decimalPoint, (at, length) => module._KalvitSeparator(at, length));
    assert.equal(String.fromCharCode(got), separator, `separator for ${JSON.stringify(decimalPoint)}`);
    ++checked;
  }
  for (const [message, shown] of finalStops) {
    Bytes(module, message, (at, length) => module._KalvitFinalStop(at, length));
    assert.equal(LastText(module), shown, `final stop of ${JSON.stringify(message)}`);
    ++checked;
  }
  console.log(`${checked} cases passed (Node ${process.version})`);
}

Main().catch((error) => {
  console.error(error);
  process.exit(1);
});
