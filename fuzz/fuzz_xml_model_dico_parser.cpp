// Fuzz entry of the model-dictionary parser: any text either gives a
// dictionary or a content error, never a crash or a leak.
#include <cstddef>
#include <cstdint>

#include "ORXCfgXMLModelDicoParser.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PLMCfgEeExpressionContext context;
  PLMCfgEeModelDico* dico = nullptr;
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgXMLV2ParserError error;
  PLMCfgInSet created;
  HRESULT rc = ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(reinterpret_cast<const char*>(data), size), context,
                                              dico, error, modeler, created, 1);
  if (SUCCEEDED(rc) && (!dico || !modeler || error.status != PLMCfgXMLV2ParserError::NoContentError)) __builtin_trap();
  if (FAILED(rc) && dico) __builtin_trap();
  if (dico) context.AddModelDico(dico, 1);  // the context takes it, whatever it answers
  delete modeler;
  return 0;
}
