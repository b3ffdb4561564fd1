#include "ORXGetEnv.h"

#include <cstdlib>
#include <cstring>

const char* ORXGetEnv(const char* in_name) {
  // getenv would match "A=B" against the variable A whose value starts "B=".
  if (!in_name || !*in_name || std::strchr(in_name, '=')) return nullptr;
  return std::getenv(in_name);
}
