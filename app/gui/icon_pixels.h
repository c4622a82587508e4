// The program's flask rendered at the sizes besides the classic 32 x 32, as
// written at build time from the scalable icon (premultiplied ARGB32 words,
// row by row).
#pragma once

#include <cstdint>

struct IconPixels {
  int size;
  const uint32_t* pixels;  // size * size words
};

extern const IconPixels kRenderedIcons[];
extern const int kRenderedIconCount;
