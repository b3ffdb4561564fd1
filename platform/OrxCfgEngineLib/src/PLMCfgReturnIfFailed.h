#pragma once
// Engine sources: return a failing HRESULT to the caller unchanged.
#include "ORXResult.h"

#define RETURN_IF_FAILED(expr)   \
  do {                           \
    HRESULT hr_ = (expr);        \
    if (FAILED(hr_)) return hr_; \
  } while (0)
