// Walk-through of what the library does today; grows with the library.
#include <cstdio>

#include "ORXResult.h"
#include "ORXUnicodeString.h"

int main(int argc, char** argv) {
  ORXUnicodeString title("ORXCfgExpressions example");
  std::printf("%s\n", title.ConvertToChar());
  std::printf("E_INVALIDARG = 0x%08X, FAILED = %d\n", static_cast<unsigned>(E_INVALIDARG), FAILED(E_INVALIDARG) ? 1 : 0);
  return 0;
}
