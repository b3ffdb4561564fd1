// Fuzz entry of the expression parser, within a context of one model with
// every kind of criterion, a change and a filterable's effectivity. Any text
// is either refused with a content error or read; what is read is written,
// and that text must read back and write to the same bytes. A second read
// into the held expression exercises the merge.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXCfgXMLModelDicoParser.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {


struct World {
  PLMCfgEeExpressionContext context;
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgXMLV2ExpressionData data;
  World() {
    PLMCfgEeModelDico* dico = nullptr;
    PLMCfgXMLV2ParserError error;
    PLMCfgInSet created;
    if (FAILED(ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(fuzz_support::kCarDictionary), context, dico, error, modeler, created, 1)))
      __builtin_trap();
    context.AddModelDico(dico, 1);
    PLMCfgInGuid g;
    PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString("00000000-0000-0000-0000-000000000100"), g);
    auto* change = new PLMCfgEePredefEff(PLMCfgInString("ECO-1"), g, PLMCfgEePredefEff::OFFICIALIZED,
                                         PLMCfgEePredefEff::TYPE_IN_CONTEXT);
    context.AddChangeRef(change);
    PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString("00000000-0000-0000-0000-000000000101"), g);
    auto* inherited = new PLMCfgEeBasicEff(PLMCfgInString("Bracket"), g);
    PLMCfgInList models;
    context.AddInheritedEff(inherited, models);
    context.ActivateDate();
  }
};

HRESULT Write(World& w, const PLMCfgEeExpression& e, std::string& out) {
  ORXUnicodeString text;
  PLMCfgXMLV2ExpressionData named;
  HRESULT rc = ORXCfgXMLExprParser::Write(e, w.modeler, text, named, 0, 1, 0, 1, 1);
  out = text.str();
  return rc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();  // shared by every input, never freed
  PLMCfgEeExpression* expr = nullptr;
  PLMCfgXMLV2ParserError error;
  HRESULT rc = ORXCfgXMLExprParser::Read(ORXUnicodeString(reinterpret_cast<const char*>(data), size),
                                         world->context, world->data, world->modeler, expr, error, 0, 0, 1, 1);
  if (FAILED(rc)) {
    if (expr || error.status == PLMCfgXMLV2ParserError::NoContentError) __builtin_trap();
    return 0;
  }
  std::unique_ptr<PLMCfgEeExpression> owned(expr);
  std::string first, second;
  if (FAILED(Write(*world, *expr, first))) return 0;  // e.g. nesting the reader would refuse
  PLMCfgEeExpression* back = nullptr;
  if (FAILED(ORXCfgXMLExprParser::Read(ORXUnicodeString(first), world->context, world->data, world->modeler, back,
                                       error, 0, 0, 1, 1)))
    __builtin_trap();
  std::unique_ptr<PLMCfgEeExpression> ownedBack(back);
  if (FAILED(Write(*world, *back, second)) || first != second) __builtin_trap();
  // Merge the text into what was read.
  PLMCfgEeExpression* held = owned.release();
  rc = ORXCfgXMLExprParser::Read(ORXUnicodeString(first), world->context, world->data, world->modeler, held, error,
                                 0, 0, 1, 1);
  owned.reset(held);
  if (FAILED(rc) && error.status != 5 && error.status != 3) __builtin_trap();
  return 0;
}
