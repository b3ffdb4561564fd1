#pragma once
// ORXCfgXMLExprParser: reads expression XML into an engine expression and
// writes an engine expression as XML (dialect: docs/xml-dialect.md).
//
// Read builds a new expression owned by the caller; the text names its
// objects (models, features, options, revisions, milestones, changes,
// inherited effectivities), which are looked up in the engine expression
// context and in the data record — the parser creates no dictionary object.
// When io_pExpression already holds an expression, the expression that comes
// back holds what both say (criteria of the same part are joined by And,
// operations appended) and replaces the one held, which Read deletes.
// On any failure io_pExpression is left exactly as it was and nothing the
// read made survives.
//
//   PLMCfgEeExpression* pExpr = nullptr;          // the caller deletes it
//   PLMCfgXMLV2ParserError err;                   // status 2 until a content error
//   HRESULT rc = ORXCfgXMLExprParser::Read(text, ctx, data, &modelerCtx, pExpr, err, 0, 0, 1, 1);
//
// Flags of Read, in order:
//   1, 3, 4: format switches of the callers; the dialect has one form, so
//            they select nothing and any value is accepted;
//   2 (PLM identifiers): 1 lets an object be named by a PLMID attribute,
//            resolved through the data record's PLM entities and the modeler
//            context's GetPLMID; the name attributes are then checked against
//            the object found.
// Flags of Write, in order:
//   1, 4, 5: format switches, selecting nothing (callers pass 0, 1, 1);
//   2 (fill descriptions): a Description attribute is written on each named
//            object for which the modeler context's GetDescription gives a
//            non-empty text;
//   3 (PLM identifiers): a PLMID attribute from the modeler context's
//            GetPLMID is written on each named object; a failing GetPLMID
//            fails the write with its code.
#include "ORXResult.h"
#include "ORXUnicodeString.h"

class PLMCfgEeExpression;
class PLMCfgEeExpressionContext;
class PLMCfgXMLV2ExpressionData;
class PLMCfgXMLV2IModelerContext;
struct PLMCfgXMLV2ParserError;

class ORXCfgXMLExprParser {
public:
  ORXCfgXMLExprParser() = delete;

  // S_OK with the expression in io_pExpression; E_INVALIDARG for a content
  // error (out_error filled, status other than 2) or a null modeler context;
  // E_OUTOFMEMORY when the reader cannot allocate. out_error is written
  // only on a content error.
  static HRESULT Read(const ORXUnicodeString& in_text, const PLMCfgEeExpressionContext& in_context,
                      const PLMCfgXMLV2ExpressionData& in_data, const PLMCfgXMLV2IModelerContext* in_pModelerContext,
                      PLMCfgEeExpression*& io_pExpression, PLMCfgXMLV2ParserError& out_error,
                      unsigned char in_flag1, unsigned char in_byPLMID, unsigned char in_flag3,
                      unsigned char in_flag4);

  // S_OK with the document in out_text (replaced) and the named objects
  // appended to out_data's lists; on failure (E_INVALIDARG for an expression
  // the dialect cannot say or a null modeler context, or the modeler
  // context's code) out_text is left as it was.
  static HRESULT Write(const PLMCfgEeExpression& in_expression, const PLMCfgXMLV2IModelerContext* in_pModelerContext,
                       ORXUnicodeString& out_text, PLMCfgXMLV2ExpressionData& out_data, unsigned char in_flag1,
                       unsigned char in_fillDescription, unsigned char in_withPLMID, unsigned char in_flag4,
                       unsigned char in_flag5);
};
