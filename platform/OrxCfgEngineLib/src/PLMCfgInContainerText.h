#pragma once
// The text form shared by the engine's containers: the open mark, the text
// of each element joined by ", ", the close mark ("[a, b]", "{k: v}").
#include "PLMCfgInString.h"

template <class Items, class TextOf>
PLMCfgInString PLMCfgInContainerText(const char* in_open, const Items& in_items, TextOf in_textOf,
                                     const char* in_close) {
  PLMCfgInString text(in_open);
  bool first = true;
  for (const auto& item : in_items) {
    if (!first) text += ", ";
    first = false;
    text += in_textOf(item);
  }
  text += in_close;
  return text;
}
