#pragma once
// ORXCfgXMLModelDicoParser: reads one model dictionary's XML (a model with
// its features and options, series with their revisions, tree series,
// milestone tracks; docs/xml-dialect.md) into a new engine model dictionary.
//
// Ownership: on success out_pModelDico is a new dictionary owned by the
// caller (normally handed at once to the engine context's AddModelDico,
// which takes it over); the dictionary owns its variables and values.
// io_pModelerContext: when null, a new PLMCfgXMLV2ModelerContextImpl is
// made on success and handed out (the caller deletes it); when it holds a
// PLMCfgXMLV2ModelerContextImpl, the dictionary's facts (PLMID, display
// names, states, sequence orders) are recorded in it; a context of another
// type is used as it is.
// io_created: the read makes no object outside the dictionary, so nothing is
// put into it (the dictionary owns everything it holds).
// The text may name a feature that in_context holds already (same Id); that
// feature is attached, not copied. On failure out_pModelDico stays null,
// io_pModelerContext is as it was, nothing made by the read survives, and
// out_error holds the content error if the text was refused.
//
//   PLMCfgEeModelDico* pDico = nullptr;
//   PLMCfgXMLV2IModelerContext* pModelerCtx = nullptr;   // the caller deletes it
//   PLMCfgXMLV2ParserError err;
//   if (SUCCEEDED(ORXCfgXMLModelDicoParser::Read(text, ctx, pDico, err, pModelerCtx, created, 1)))
//     ctx.AddModelDico(pDico, 1);
#include "ORXResult.h"
#include "ORXUnicodeString.h"

class PLMCfgEeExpressionContext;
class PLMCfgEeModelDico;
class PLMCfgInSet;
class PLMCfgXMLV2IModelerContext;
struct PLMCfgXMLV2ParserError;

class ORXCfgXMLModelDicoParser {
public:
  ORXCfgXMLModelDicoParser() = delete;

  // S_OK with the dictionary; E_INVALIDARG for a content error (out_error
  // filled) or a non-null out_pModelDico on entry; E_OUTOFMEMORY when the
  // reader cannot allocate. in_flag 1 records the facts in the modeler
  // context; 0 leaves the context untouched.
  static HRESULT Read(const ORXUnicodeString& in_text, const PLMCfgEeExpressionContext& in_context,
                      PLMCfgEeModelDico*& out_pModelDico, PLMCfgXMLV2ParserError& out_error,
                      PLMCfgXMLV2IModelerContext*& io_pModelerContext, PLMCfgInSet& io_created,
                      unsigned char in_flag);
};
