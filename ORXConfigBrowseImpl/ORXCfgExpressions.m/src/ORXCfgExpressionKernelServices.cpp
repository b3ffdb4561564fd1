/*
 * Turns the caller's records (texts, binaries in text form, identifiers) into engine expressions,
 * works on them and writes the result back as new records, XML or answers about compiled binaries.
 * A service that works on records first builds an engine context from the caller's dictionaries
 * and changes, then reads each record into a map from domain to expression, edits that map and
 * recomputes the record from it. That context is owned by a per-call session which must outlive
 * the maps and parsed expressions, so the order of the local declarations matters. The
 * compiled-binary queries need no context and read the bytes directly. Failures are traced where
 * they are noticed and passed up as result codes, mostly through loops that run once and are left
 * by a break.
 */
#include "ORXCfgExpressionKernelServices.h"

#include <cctype>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "ORXCfgEngineMapPtr.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgModelerServices.h"
#include "ORXCfgTrace.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXCfgXMLModelDicoParser.h"
#include "ORXCfgXMLText.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCommonCoreServices.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgDnfVisitorGetChanges.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeConfig.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgFltComparisonServices.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgFltObjectServices.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgInString.h"
#include "PLMCfgPLMModelExprDataMgr.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"
#include "PLMCfgXMLV2ParserError.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgExpressionKernelServices)

namespace {

ORXUnicodeString TextOf(const PLMCfgInObject& in_object) { return in_object.toString().ToUnicodeString(); }

using MapPtr = ORXCfgEngineMapPtr;

// A domain given by a caller: one of 0 (Unset) to 5 (Variant), or refused
// before anything is read or written.
HRESULT CheckDomain(int in_domain) {
  if (PLMCfgEe_IsDiversityDomain(in_domain)) return S_OK;
  ORX_CFG_TRACE_ERROR("ERROR: Unknown diversity domain " << in_domain << ".");
  return E_INVALIDARG;
}

ORXUnicodeString UuidText(const PLMCfgInGuid& in_guid) {
  PLMCfgInString text;
  PLMCfgConversionServices::ConvertGuidToString(in_guid, text);
  return text.ToUnicodeString();
}

// The engine objects of one service call built from the caller's records:
// deleted when the call ends, in the documented order. Declare what refers to
// the engine context (maps, parsed expressions) after the session, so that it
// goes first.
struct EngineSession {
  // Must be null when Build is called: BuildEngineExpressionContext refuses a context pointer that
  // is already set. A session is therefore built once, and a second Build on it after a success
  // would fail and leave the first context in place.
  PLMCfgEeExpressionContext* pContext = nullptr;
  // Filled by the build, either by the reading of a dictionary or, when there is none to read, by
  // a default object made there. The later XML reads and writes of the same call use it too.
  PLMCfgXMLV2IModelerContext* pModelerCtxt = nullptr;
  // Shared by the dictionary reads of the build and the expression reads that follow, so it is to
  // be reported right after the read that failed, before another read uses it.
  PLMCfgXMLV2ParserError parserError;
  // Objects that the dictionary reads register while the context is being built. The set is
  // emptied explicitly in the destructor.
  PLMCfgInSet created{PLMCfgInObject::sType()};

  EngineSession() { parserError.status = 2; }
  // After a failed build both pointers are already null, so the two deletes do nothing and only
  // the registered objects are left to remove.
  ~EngineSession() {
    created.DeleteAll();
    delete pContext;
    delete pModelerCtxt;
  }
  // Copying is ruled out because two sessions holding the same raw pointers would both delete
  // them.
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Builds the engine context; the messages name a missing output.
  HRESULT Build(const ORXCfgExpressionContext& in_records, const char* in_noContext, const char* in_noModelerCtxt) {
    // Hands the session's own members to the builder, so whatever it creates is owned from the
    // first moment, also when one of the checks below returns early.
    HRESULT rc = ORXCfgExpressionKernelServices::BuildEngineExpressionContext(in_records, pContext, parserError,
                                                                             created, pModelerCtxt, 1);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: BuildEngineExpressionContext failed");
      return rc;
    }
    if (!pContext) {
      ORX_CFG_TRACE_ERROR(in_noContext);
      return E_FAIL;
    }
    if (!pModelerCtxt) {
      ORX_CFG_TRACE_ERROR(in_noModelerCtxt);
      return E_FAIL;
    }
    return rc;
  }
};

// Which of the caller's XML texts a read was given: what it is and its
// position in the caller's list (counted from 1; 0 for a text given alone).
struct XmlInput {
  const char* what;
  size_t position;
};

// The Name attribute of the text's root element ("" when there is none), to
// name the model of a dictionary that could not be read.
std::string RootName(const std::string& in_xml) {
  // A plain text search, not a parse, because it serves texts that the parser has just refused.
  // The loop steps over a prolog and declarations: in <?xml version="1.0"?><Model Name="A"> the
  // first '<' is followed by '?', so the search goes on to the one before Model.
  size_t root = in_xml.find('<');
  while (root != std::string::npos && root + 1 < in_xml.size() && (in_xml[root + 1] == '?' || in_xml[root + 1] == '!'))
    root = in_xml.find('<', root + 1);
  if (root == std::string::npos) return "";
  const size_t end = in_xml.find('>', root);
  // Only the root's start tag is searched, up to the first '>' after it, so a Name on a child
  // element is not taken for the model's name. When the text has no '>' at all, end is npos and
  // the search runs to the end of the text.
  for (size_t at = in_xml.find("Name=\"", root); at != std::string::npos && at < end;
       at = in_xml.find("Name=\"", at + 1)) {
    // The character before must be a space of some kind, so that an attribute such as
    // ShortName="x" does not match on its tail. Reading at - 1 stays inside the text, since the
    // search starts at the '<' and a match is at least one further on.
    if (!std::isspace(static_cast<unsigned char>(in_xml[at - 1]))) continue;
    // The 6 is the length of Name=" with its opening quote. In <Model Name="A1"> the match is at
    // 7, the value starts at 13 and the closing quote is at 15, so two characters are taken: A1. A
    // quote found past the end of the tag does not count as the closing one.
    const size_t value = at + 6, close = in_xml.find('"', value);
    if (close != std::string::npos && close < end) return in_xml.substr(value, close - value);
  }
  return "";
}

// The error line that follows the failed read's own: the parser's message,
// its line and column, and which input it was. Only a content error has one.
void TraceParserMessage(const PLMCfgXMLV2ParserError& in_error, const std::string& in_input) {
  if (in_error.status == PLMCfgXMLV2ParserError::NoContentError) return;
  ORX_CFG_TRACE_ERROR("ERROR: " << in_error.message.str().c_str() << " (line " << in_error.line << ", column "
                                << in_error.column << " of " << in_input.c_str() << ")");
}

// Builds the input's description for the message: {"filter", 2} gives "the filter at position 2",
// while position 0 gives just "the operation's effectivity" or the like.
void TraceParserMessage(const PLMCfgXMLV2ParserError& in_error, const XmlInput& in_input) {
  std::string input = std::string("the ") + in_input.what;
  if (in_input.position) input += " at position " + std::to_string(in_input.position);
  TraceParserMessage(in_error, input);
}

// Reads one XML text into a new expression of the session's context, with
// its own expression data; in_noExpr is the error of a read that gave none.
HRESULT ParseXML(EngineSession& io_session, const ORXUnicodeString& in_text, const XmlInput& in_input,
                 const char* in_noExpr, std::unique_ptr<PLMCfgEeExpression>& out_expr) {
  PLMCfgEeExpression* pParsed = nullptr;
  HRESULT rc;
  {
    // The expression data lives only for the read and is gone before the result is looked at. The
    // parsed expression is used afterwards without it, so nothing later in the call may count on
    // this object.
    PLMCfgXMLV2ExpressionData data;
    rc = ORXCfgXMLExprParser::Read(in_text, *io_session.pContext, data, io_session.pModelerCtxt, pParsed,
                                   io_session.parserError, 1, 0, 1, 1);
  }
  // Taken over before the result code is tested, so that an expression handed out by a failed read
  // is deleted as well. On failure out_expr may therefore be set; callers go by the returned code.
  out_expr.reset(pParsed);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgXMLExprParser::Read FAILED.");
    TraceParserMessage(io_session.parserError, in_input);
    return rc;
  }
  // A read that reports success but gives no expression is turned into a failure, so callers can
  // dereference out_expr after any success.
  if (!out_expr) {
    ORX_CFG_TRACE_ERROR(in_noExpr);
    return E_FAIL;
  }
  return rc;
}

// Reads a binary into its domain-to-expression map. With io_pStatus the read
// classifies decoupling and reports it there; without, the plain read. The
// messages name a failed read and a read that gave no map.
HRESULT ReadDomainMap(PLMCfgBinaryExprData& io_binData,
                      PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus* io_pStatus, MapPtr& out_map,
                      const char* in_readFailed = "ERROR: Call to PLMCfgBinaryExprParser::Read() has failed.",
                      const char* in_noMap = "Domain to expression map is null.") {
  // The map goes to its owner before the code is tested, so a map given by a failed read is
  // released too. After a success out_map is not null, which lets the callers use it without a
  // check of their own.
  PLMCfgInMap* pRead = nullptr;
  HRESULT rc = io_pStatus ? PLMCfgBinaryExprParser::Read(io_binData, pRead, *io_pStatus, 0, -2)
                          : PLMCfgBinaryExprParser::Read(io_binData, pRead);
  out_map.reset(pRead);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_readFailed);
    return rc;
  }
  if (!out_map) {
    ORX_CFG_TRACE_ERROR(in_noMap);
    return E_FAIL;
  }
  return rc;
}

// The named effectivity of a change record, computed anew; the caller owns it.
HRESULT ComputeNamedEff(const PLMCfgEeExpressionContext& in_context, const PLMCfgXMLV2IModelerContext& in_modelerCtxt,
                        const ORXCfgChangeRefData& in_change, std::unique_ptr<PLMCfgEePredefEff>& out_eff) {
  // A fresh null pointer is needed here, since computePLMCfgEePredefEff refuses an output that is
  // already set. The result is owned by out_eff before the code is looked at, and a success
  // without an object becomes E_FAIL.
  PLMCfgEePredefEff* pMade = nullptr;
  HRESULT rc = ORXCfgExpressionKernelServices::computePLMCfgEePredefEff(in_context, in_modelerCtxt, in_change, pMade);
  out_eff.reset(pMade);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to compute PLMCfgEePredefEff.");
    return rc;
  }
  if (!out_eff) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to ComputePLMCfgEePredefEff has failed");
    return E_FAIL;
  }
  return rc;
}

// A dictionary read for a context that holds a model of the same identifier
// under another name, or of the same name under another identifier, is
// refused: the context would otherwise keep one of them silently.
HRESULT CheckNoClash(const PLMCfgEeExpressionContext& in_context, const PLMCfgEeModelDico& in_read) {
  // The codes of the two lookups are not looked at; the pointers, null to begin with, carry the
  // answer. A null means that nothing is held under that key.
  PLMCfgEeModelDico* byGuid = nullptr;
  PLMCfgEeModelDico* byName = nullptr;
  in_context.GetModelDico(in_read.getGuid(), byGuid);
  in_context.GetModelDico(in_read.getName(), byName);
  // Say the context holds model A with identifier 1. Reading A with identifier 2 finds it by name
  // with another identifier, and reading B with identifier 1 finds it by identifier with another
  // name; both are refused. Reading A with identifier 1 again agrees on both keys and passes. When
  // both lookups disagree, the one found by identifier is named in the message.
  const PLMCfgEeModelDico* held = byGuid && byGuid->getName() != in_read.getName() ? byGuid
                                  : byName && byName->getGuid() != in_read.getGuid() ? byName
                                                                                      : nullptr;
  if (!held) return S_OK;
  ORX_CFG_TRACE_ERROR("ERROR: The model dictionary " << in_read.getName().ToUnicodeString() << " "
                      << UuidText(in_read.getGuid()) << " clashes with the model dictionary "
                      << held->getName().ToUnicodeString() << " " << UuidText(held->getGuid())
                      << " already in the context.");
  return E_INVALIDARG;
}

// The recomputation of a record from its map. It is private to the services,
// which hand it to the helpers here.
using RecomputeFn = HRESULT (*)(const PLMCfgEeExpressionContext&, const PLMCfgInMap&, ORXCfgExpressionData&);

HRESULT Recompute(RecomputeFn in_recompute, const PLMCfgEeExpressionContext& in_context, const PLMCfgInMap& in_map,
                  ORXCfgExpressionData& io_record) {
  const HRESULT rc = in_recompute(in_context, in_map, io_record);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: computeORXCfgExpressionData FAILED.");
  return rc;
}


// The change expression stored in a change record: the domain-2 entry, else
// the domain-4 one (a decoupled change). Everything else read is deleted.
HRESULT ReadChangeExpression(const PLMCfgEeExpressionContext& in_context, const ORXCfgExpressionData& in_data,
                             std::unique_ptr<PLMCfgEeChangeExpression>& out_expr) {
  PLMCfgBinaryExprData binData;
  HRESULT rc = in_data.generateCfgBinaryExprData(in_context, binData);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(
        "ERROR: Unable to generate PLMCfgBinaryExprData from ORXCfgChangeRefData::ORXCfgExpressionData");
    return rc;
  }
  // The plain read is asked for, without the decoupling classification: the two domains are simply
  // looked up in turn below.
  MapPtr map;
  rc = ReadDomainMap(binData, nullptr, map, "ERROR: Call to PLMCfgBinaryExprParser::Read() has failed.",
                     "ERROR: Null pointer on returned map of PLMCfgEeExpression.");
  if (FAILED(rc)) return rc;
  // The domain is kept in a variable because the entry must later be removed under the same key
  // that it was found under.
  int domain = CfgDomain_ConfigChange;
  PLMCfgInObject* pEntry = map->Get(PLMCfgInIntHolder(domain));
  if (!pEntry) {
    domain = CfgDomain_ConfigChange_Evolution;
    pEntry = map->Get(PLMCfgInIntHolder(domain));
    if (pEntry)
      ORX_CFG_TRACE("Decoupling is activated and change expression on domain ConfigChangeEvolution is taken.");
  }
  if (!pEntry) {
    ORX_CFG_TRACE_ERROR(
        "ERROR: Null pointer on returned PLMCfgInObject for domain Config-Change (NOR Config-Change-Evolution if "
        "decoupling activated).");
    return E_FAIL;
  }
  // The type is tested while the map still owns the entry. An entry of another type therefore
  // stays there and is deleted with the map, and nothing has to be cleaned up on this path.
  if (!PLMCfgEeChangeExpression::cast(pEntry)) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to cast element from map into PLMCfgEeExpression for the domain.");
    return E_FAIL;
  }
  PLMCfgInObject* pTaken = nullptr;
  // Removing hands the entry over without deleting it. Without this step the map would delete the
  // expression on return, and out_expr would point to a dead object.
  map->Remove(PLMCfgInIntHolder(domain), pTaken);
  out_expr.reset(PLMCfgEeChangeExpression::cast(pTaken));
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Engine expression context from records
// ---------------------------------------------------------------------------

HRESULT ORXCfgExpressionKernelServices::BuildEngineExpressionContext(
    const ORXCfgExpressionContext& in_context, PLMCfgEeExpressionContext*& out_pEeExprContext,
    PLMCfgXMLV2ParserError& io_parserError, PLMCfgInSet& io_createdObjects,
    PLMCfgXMLV2IModelerContext*& out_pModelerCtxt, unsigned char in_flag) {
  // Builds the context in a fixed order: dictionaries, date, then changes, because a change's
  // stored expression is read against the context made so far. On success the caller owns both
  // outputs and the objects put into io_createdObjects. On a failure inside the steps both outputs
  // are deleted and null, including a modeler context that the caller passed in; only the early
  // refusal below leaves the caller's pointers as they were.
  ORX_CFG_TRACE_METHOD();
  if (out_pEeExprContext) {
    // The caller's objects are left alone: deleting what the caller still
    // holds would lose its content.
    ORX_CFG_TRACE_ERROR("ERROR : Input pointer on PLMCfgEeExpressionContext isn't null, content may be lost.");
    ORX_CFG_TRACE_RC(E_FAIL);
    return E_FAIL;
  }

  HRESULT rc = S_OK;
  out_pEeExprContext = new PLMCfgEeExpressionContext();
  PLMCfgEeExpressionContext& context = *out_pEeExprContext;

  // The body runs once; a failing step leaves it with its code.
  do {
    ORX_CFG_TRACE(
        "Step 1: add Modael dicos after parsing the XML from the input ORXCfgExpressionContext listXMLDicos");
    ORX_CFG_TRACE_NUMBER("nb dic", static_cast<int>(in_context.listXMLDicos.size()));
    // Counted along with the iterator only for the error message, from 1 as the caller would count
    // its list.
    size_t position = 1;
    for (auto cit = in_context.listXMLDicos.begin(); cit != in_context.listXMLDicos.end() && SUCCEEDED(rc);
         ++cit, ++position) {
      ORX_CFG_TRACE_TEXT("(*cit)", *cit);
      PLMCfgEeModelDico* pRead = nullptr;
      rc = ORXCfgXMLModelDicoParser::Read(*cit, context, pRead, io_parserError, out_pModelerCtxt,
                                          io_createdObjects, in_flag);
      std::unique_ptr<PLMCfgEeModelDico> dico(pRead);  // ours until the context takes it
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: ORXCfgXMLModelDicoParser::Read FAILED !");
        std::string input = "the dictionary";
        // A failed read gives no dictionary to ask for its name, so the name is looked up in the
        // raw text. When none is found the message falls back on the position alone.
        if (const std::string model = RootName(cit->str()); !model.empty()) input += " of model " + model;
        TraceParserMessage(io_parserError, input + " at position " + std::to_string(position));
      } else if (!dico) {
        rc = E_FAIL;
        ORX_CFG_TRACE_ERROR("ERROR: Unexpexcted NULL PLMCfgEeModelDico pointer returned by XML Parsing of XML Dico.");
      } else if (!out_pModelerCtxt) {
        rc = E_FAIL;
        // The clash is tested while the dictionary is still owned here, so a refused one is
        // deleted at the end of the turn and the context never sees it.
        ORX_CFG_TRACE_ERROR("ERROR: out_pModelerCtxt is a null pointer");
      } else if (FAILED(rc = CheckNoClash(context, *dico))) {
        // the message is written
      } else {
        PLMCfgEeModelDico* pDico = dico.release();  // AddModelDico takes it over, whatever it answers
        rc = context.AddModelDico(pDico, 1);
        if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddModelDico to EeContext has failed.");
      }
    }
    if (FAILED(rc)) break;

    // With an empty dictionary list no read has made a modeler context, yet the changes below
    // dereference it and callers such as EngineSession::Build treat a null one as an error. After
    // a dictionary was read it is already set, and this line does nothing.
    if (!out_pModelerCtxt) out_pModelerCtxt = new PLMCfgXMLV2ModelerContextImpl();

    rc = context.ActivateDate();
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgEeExpressionContext::ActivateDate FAILED !");
      break;
    }

    ORX_CFG_TRACE("Step 2: Add Change refs to the context");
    ORX_CFG_TRACE_NUMBER("nb chg", static_cast<int>(in_context.listChangeRefs.size()));
    // Changes are keyed by name, and the first one of a name wins. For a list A, B, A the third
    // entry finds the A added by the first turn and is skipped without its record being read, even
    // if it holds another expression.
    for (const ORXCfgChangeRefData& change : in_context.listChangeRefs) {
      ORX_CFG_TRACE("Processing the change : " << change.m_name);
      PLMCfgEePredefEff* pNamedEff = nullptr;
      rc = context.GetChange(PLMCfgInString(change.m_name), pNamedEff);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : GetChange FAILED.");
        break;
      }
      if (pNamedEff) {
        ORX_CFG_TRACE("Change already in the context, do not add. pNamedEff : " << TextOf(*pNamedEff));
        continue;
      }
      std::unique_ptr<PLMCfgEePredefEff> made;
      rc = ComputeNamedEff(context, *out_pModelerCtxt, change, made);
      // ComputeNamedEff has already written the error line. Success guarantees a non-null object,
      // which the trace on the next line relies on.
      if (FAILED(rc)) break;
      ORX_CFG_TRACE("Add this Change to the context. pNamedEff : " << TextOf(*made));
      // The context takes the named effectivity over, also when it refuses it.
      pNamedEff = made.release();
      rc = context.AddChangeRef(pNamedEff);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to add ChangeRef to ExpressionContext.");
        break;
      }
    }
    if (FAILED(rc)) break;

    ORX_CFG_TRACE("Step 3: Add DWS ref to the context");
    ORX_CFG_TRACE_NUMBER("nb dws", static_cast<int>(in_context.listDWSRefs.size()));
    // A single reference of this kind fails the whole build with E_NOTIMPL, although the context
    // is otherwise complete by now; the cleanup below then deletes it. Callers have to leave this
    // list empty.
    if (!in_context.listDWSRefs.empty()) {
      rc = E_NOTIMPL;
      ORX_CFG_TRACE_ERROR("ERROR: processing DWSRefData is not implemented yet.");
      break;
    }
    ORX_CFG_TRACE("The expression context is: " << TextOf(context));
  } while (false);

  ORX_CFG_TRACE_RC(rc);
  // The one place where a failing step is undone, so a step only has to set rc and leave the loop.
  // The objects in io_createdObjects are not touched and remain the caller's to delete.
  if (FAILED(rc)) {
    delete out_pEeExprContext;
    out_pEeExprContext = nullptr;
    delete out_pModelerCtxt;
    out_pModelerCtxt = nullptr;
  }
  return rc;
}

// Makes a new named effectivity from a change record and hands it to the caller; it is not added
// to the context here. Inputs are checked and the stored expression is read before anything is
// created, so after a failure the output is still null. A record without binary data is no error:
// it gives an effectivity without an expression, traced as unknown.
HRESULT ORXCfgExpressionKernelServices::computePLMCfgEePredefEff(const PLMCfgEeExpressionContext& in_context,
                                                                 const PLMCfgXMLV2IModelerContext& in_modelerCtxt,
                                                                 const ORXCfgChangeRefData& in_change,
                                                                 PLMCfgEePredefEff*& out_pEePredefEff) {
  ORX_CFG_TRACE_METHOD();
  if (out_pEePredefEff) {
    // The caller's object is left alone (it may still be in use elsewhere).
    ORX_CFG_TRACE_ERROR("ERROR: Output PredefEff pointer isn't null.");
    ORX_CFG_TRACE_RC(E_INVALIDARG);
    return E_INVALIDARG;
  }

  // The name becomes the change's key and its text in exported XML.
  if (!ORXCfgXMLText::IsValidXMLText(in_change.m_name.str())) {
    ORX_CFG_TRACE_ERROR("ERROR: The change name is not valid UTF-8 text (or holds a NUL or control character).");
    ORX_CFG_TRACE_RC(E_INVALIDARG);
    return E_INVALIDARG;
  }

  HRESULT rc = S_OK;
  std::unique_ptr<PLMCfgEeChangeExpression> changeExpr;  // until the named effectivity takes it
  const ORXCfgExpressionData* pData = in_change.getBinaryExpressionData();
  // The absence of data and a failure to read it are kept apart: absence leaves rc at S_OK with an
  // empty changeExpr, while present data that cannot be read ends in an error.
  if (pData) {
    rc = ReadChangeExpression(in_context, *pData, changeExpr);
  } else {
    ORX_CFG_TRACE("The expression of the change " << in_change.m_name << " is UNKNOWN.");
  }

  if (SUCCEEDED(rc)) {
    PLMCfgEePredefEff::PublicationStatus status = PLMCfgEePredefEff::UNPUBLISHED;
    // Only the two named values are carried over. Every other value, including one not known here,
    // becomes UNPUBLISHED rather than an error.
    switch (in_change.m_publicationStatus) {
      case ORXICfgChangeApplicability::OFFICIALIZED:
        status = PLMCfgEePredefEff::OFFICIALIZED;
        ORX_CFG_TRACE("Publication status : OFFICIALIZED");
        break;
      case ORXICfgChangeApplicability::REJECTED:
        status = PLMCfgEePredefEff::REJECTED;
        ORX_CFG_TRACE("Publication status : REJECTED");
        break;
      default:
        ORX_CFG_TRACE("Publication status : UNPUBLISHED");
        break;
    }
    PLMCfgEePredefEff::OperationHandlerType type = PLMCfgEePredefEff::TYPE_IN_CONTEXT;
    // Global needs an expression that has global criteria and no model criteria. One with both
    // kinds is in context, and so is a change whose expression is unknown, because changeExpr is
    // then null and the test stops there.
    if (changeExpr && changeExpr->hasGlobalCriteria() && !changeExpr->hasModelCriteria()) {
      type = PLMCfgEePredefEff::TYPE_GLOBAL;
      ORX_CFG_TRACE("Operation type : TYPE_GLOBAL");
    } else {
      ORX_CFG_TRACE("Operation type : TYPE_IN_CONTEXT");
    }

    PLMCfgInGuid guid;
    // The last step that can fail comes before the object is created. On a bad identifier the
    // expression is still owned by changeExpr and goes with it.
    rc = PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(in_change.m_uuid), guid);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ConvertStringToGuid FAILED !");
    } else {
      out_pEePredefEff = new PLMCfgEePredefEff(PLMCfgInString(in_change.m_name), guid.getArray(), status, type);
      if (changeExpr) {
        // Ownership is given up before the call, so that the expression has one owner only: the
        // named effectivity, which from here on belongs to the caller.
        PLMCfgEeExpression* pExpr = changeExpr.release();
        out_pEePredefEff->setExpr(pExpr);
      }
      ORX_CFG_TRACE("out_pEePredefEff : " << TextOf(*out_pEePredefEff));
      rc = S_OK;
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Appends the dictionary object of each identifier, in order, to a list that may already hold
// some. It is all or nothing for the whole list: any failure clears it, including the elements
// that the caller had put there before. The objects still belong to the context, so the list must
// not be used after the context is gone.
HRESULT ORXCfgExpressionKernelServices::convertUUIDsToDicoObject(const std::vector<ORXUnicodeString>& in_uuids,
                                                                 const PLMCfgEeExpressionContext& in_context,
                                                                 PLMCfgInList& io_dicoObjects) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (!io_dicoObjects.IsTypeAccepted(PLMCfgEeDicoObject::sType())) {
    io_dicoObjects.Clear();
    rc = E_INVALIDARG;
    ORX_CFG_TRACE_ERROR("ERROR: The output list does not accept PLMCfgEeDicoObject elements.");
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }

  ORX_CFG_TRACE(static_cast<int>(in_uuids.size()) << " elements are to be converted.");
  // Counts what is already in the list: two held elements and three identifiers reserve room for
  // five.
  io_dicoObjects.Reserve(static_cast<size_t>(io_dicoObjects.GetLength()) + in_uuids.size());
  for (auto cit = in_uuids.begin(); cit != in_uuids.end(); ++cit) {
    ORX_CFG_TRACE_TEXT("(*cit)", *cit);
    PLMCfgInGuid guid;
    rc = PLMCfgConversionServices::ConvertStringToGuid(cit->str().data(), cit->str().size(), guid);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ConvertStringToGuid FAILED !");
      break;
    }
    PLMCfgInObject* pObject = nullptr;
    // The lookup's code is not used; a pointer that is still null is what tells that the
    // identifier is unknown to the context.
    in_context.GetEEObject(guid, pObject);
    if (!pObject) {
      rc = E_FAIL;
      PLMCfgInString guidText;
      PLMCfgConversionServices::ConvertGuidToString(guid, guidText);
      ORX_CFG_TRACE_ERROR("ERROR: Object with UUID " << guidText.ToUnicodeString() << " not found into context");
      break;
    }
    PLMCfgEeDicoObject* pDicoObject = PLMCfgEeDicoObject::cast(pObject);
    // A list of dictionary objects that holds one kind only (models, say)
    // refuses another kind when it is put: that counts as a failed cast.
    if (!pDicoObject || FAILED(io_dicoObjects.PutBack(pDicoObject))) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR : unexpected cast FAILED.");
      break;
    }
  }
  if (FAILED(rc)) {
    // Drops the elements added before the failing one, so that a caller never works on a list that
    // covers only part of its identifiers.
    io_dicoObjects.Clear();
  } else {
    ORX_CFG_TRACE("Conversion of " << io_dicoObjects.GetLength() << " elements is done.");
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Writes one identifier text per object, in the order of the list. The output is emptied first,
// unlike the list of the opposite conversion. When an element is not a dictionary object, or is
// refused by the cast, the texts written before it stay in out_uuids, so callers must go by the
// code.
HRESULT ORXCfgExpressionKernelServices::ConvertEEObjectsToUUID(const PLMCfgInList& in_eeObjects,
                                                               std::vector<ORXUnicodeString>& out_uuids) {
  out_uuids.clear();
  out_uuids.reserve(static_cast<size_t>(in_eeObjects.GetLength()));
  HRESULT rc = S_OK;
  for (PLMCfgInObject* pObject : in_eeObjects) {
    const PLMCfgEeDicoObject* pDicoObject = PLMCfgEeDicoObject::cast(pObject);
    if (!pDicoObject) {
      rc = E_INVALIDARG;
      ORX_CFG_TRACE_ERROR("ERROR: Unable to cast element from input EeObjects list into PLMCfgEeDicoObject.");
      break;
    }
    char text[PLMCfgConversionServices::kGuidTextLength];
    PLMCfgConversionServices::WriteGuidText(pDicoObject->getGuid(), text);
    // The length is given explicitly, so the text is not searched for a terminating NUL: each
    // entry has exactly kGuidTextLength characters.
    out_uuids.emplace_back(text, sizeof text);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---------------------------------------------------------------------------
// Record computation and XML export
// ---------------------------------------------------------------------------

namespace {

// Develop then simplify, from one function and one cover per slot.
HRESULT DevelopAndSimplify(PLMCfgEeEffectivityExpression& io_eff,
                           const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions()) {
  const HRESULT rc = PLMCfgEeSemanticServices::DevelopAndSimplify(io_eff, in_opt);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: PLMCfgEeEffectivityExpression::develop Failed!");
  return rc;
}

HRESULT ConvertView(ORXCfgEffectivityView in_view, PLMCfgExpressionView& out_view) {
  const HRESULT rc = ORXCfgExpressionKernelServices::convertView_ORXtoPLM(in_view, out_view);
  if (FAILED(rc))
    ORX_CFG_TRACE_ERROR("ERRROR: Failed to convert View from ORXCfgExpressionView to PLMCfgExpressionView.");
  return rc;
}

// The text form of a written binary, encoded straight from the written bytes.
void BufferText(const PLMCfgBioBufferOut& in_written, ORXUnicodeString& out_text) {
  std::string text;
  PLMCfgConversionServices::EncodeBase64(in_written.GetData(), in_written.GetSize(), text);
  out_text = ORXUnicodeString(std::move(text));
}

// A domain-2 or domain-4 effectivity made ready for its XML: projected to the
// view over the listed models (none listed: the models the changes propagate
// to), developed, simplified, and, when models are listed, without the
// criteria of every other model. A listed model without criteria in an
// effectivity that has some is FALSE there: it is written FALSE explicitly,
// so that removing the others does not make it read the global criteria.
HRESULT ProjectToModels(const PLMCfgEeExpressionContext& in_context, const PLMCfgBinaryExprData& in_binData,
                        ORXCfgEffectivityView in_view, const std::vector<PLMCfgInGuid>& in_models,
                        PLMCfgEeEffectivityExpression& io_eff) {
  HRESULT rc = S_OK;
  // Filled in one of two ways, from the caller's list or by computation, and then used both for
  // the projection and, with listed models, to find those that need an explicit FALSE.
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());  // refers to the context's dictionaries
  if (!in_models.empty()) {
    for (const PLMCfgInGuid& guid : in_models) {
      PLMCfgEeModelDico* pDico = nullptr;
      rc = in_context.GetModelDico(guid, pDico);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetModelDico Failed.");
        return rc;
      }
      // A success code other than S_OK means that the context does not know the model. It is left
      // out with a trace line and is no error, so the set can end up smaller than the caller's
      // list, or even empty.
      if (rc != S_OK) {
        ORX_CFG_TRACE("The model " << UuidText(guid)
                                   << " was not found in the context and thus will not be found in the effectivity.");
        continue;
      }
      if (!pDico) {
        ORX_CFG_TRACE_ERROR("ERROR: Unexpected NULL pointer.");
        return E_FAIL;
      }
      dicos.Put(pDico);
    }
  } else {
    rc = PLMCfgCommonCoreServices::computeSetDictionariesToPropagateForChanges(in_context, in_binData, dicos);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Failed to computeSetDictionariesToPropagateForChanges");
      return rc;
    }
  }
  PLMCfgExpressionView view = PLMCfgExpressionView_None;
  rc = ConvertView(in_view, view);
  if (FAILED(rc)) return rc;
  const PLMCfgInList* operations = io_eff.getOperationStack();
  // Read before transformToView, which works on the same expression: afterwards the stack could no
  // longer tell whether the effectivity came with operations.
  const bool noOperation = !operations || operations->IsEmpty();
  rc = io_eff.transformToView(view, dicos, nullptr);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgEeEffectivityExpression::transformToView Failed!");
    return rc;
  }
  // With no operation a view (S_OK: one it computes) leaves the criteria as
  // they are, once it has checked their depth.
  PLMCfgEeSemanticOptions opt;
  // The depth check may be skipped only when both hold: there was no operation and the view
  // answered S_OK. With an operation in the stack, or with another success code, the development
  // checks the depth itself.
  opt.depthChecked = noOperation && rc == S_OK;
  rc = DevelopAndSimplify(io_eff, opt);
  // Without listed models the work ends here and the criteria of all models stay. What follows
  // only narrows the result down to the caller's list.
  if (FAILED(rc) || in_models.empty()) return rc;

  // Taken once, after the simplification, and not refreshed. Say A and B are listed and the
  // effectivity has criteria for B and C: used is B and C, so A is written FALSE, B stays and C is
  // removed.
  PLMCfgInSet used;
  rc = io_eff.getContextDictionaries(used);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Failed to get the dictionaries defined in the effectivity.");
    return rc;
  }
  // With no model criteria at all nothing is written FALSE: the listed models then keep reading
  // the global criteria, which an explicit FALSE would override.
  if (!used.IsEmpty()) {
    for (PLMCfgInObject* pObject : dicos) {
      PLMCfgEeModelDico* pDico = PLMCfgEeModelDico::cast(pObject);
      if (!pDico || used.Contains(pDico)) continue;
      ORX_CFG_TRACE("The model " << UuidText(pDico->getGuid()) << " will appear as False in the XML of the effectivity.");
      rc = io_eff.setModelCriteria(*pDico, PLMCfgEeNodeRef(new PLMCfgEeFalse));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Failed to set the criteria of a listed model to False");
        return rc;
      }
    }
  }
  for (PLMCfgInObject* pObject : used) {
    PLMCfgEeModelDico* pDico = PLMCfgEeModelDico::cast(pObject);
    if (!pDico) {
      ORX_CFG_TRACE_ERROR("ERROR: Unexpected NULL pointer.");
      return E_FAIL;
    }
    bool listed = false;
    // Compared by identifier with the caller's list, not with dicos, so the decision does not
    // depend on whether the model was found in the context. The loop is skipped for an effectivity
    // without model criteria.
    for (const PLMCfgInGuid& guid : in_models) listed = listed || guid == pDico->getGuid();
    if (listed) {
      ORX_CFG_TRACE("The model " << UuidText(pDico->getGuid()) << " will appear in the XML of the effectivity.");
      continue;
    }
    ORX_CFG_TRACE("The model " << UuidText(pDico->getGuid()) << " will not appear in the XML of the effectivity.");
    PLMCfgEeMultiModelExpression::ModelCriteria* pRemoved = nullptr;
    // The removed criteria are handed to the caller of removeModelCriteria. They are deleted
    // before the code is tested, so the failure path needs no cleanup of its own; deleting a null
    // is harmless.
    rc = io_eff.removeModelCriteria(*pDico, pRemoved);
    delete pRemoved;
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Failed to removeModelCriteria");
      return rc;
    }
  }
  return rc;
}

}  // namespace

// Derives all five fields of a record from one map: the binary text, three lists of identifiers
// and the compiled binary text. Each step feeds the next, since the binary data computed first is
// what the writing, the lists and the propagation all work from. The map is only read and stays
// the caller's.
HRESULT ORXCfgExpressionKernelServices::computeORXCfgExpressionData(const PLMCfgEeExpressionContext& in_context,
                                                                    const PLMCfgInMap& in_map,
                                                                    ORXCfgExpressionData& io_data) {
  ORX_CFG_TRACE_METHOD();
  // Computed aside and stored only when every step succeeded, so that a
  // failure never leaves a new binary beside stale lists.
  ORXUnicodeString expressionBin;
  std::vector<ORXUnicodeString> criteria, impactingCriteria, criteriaDictionaries;
  ORXUnicodeString compiledBin;

  HRESULT rc = S_OK;
  do {
    PLMCfgBinaryExprData binData;
    // Also collects the dependencies of the expressions in binData, which the three list
    // conversions below read. It must therefore come before them and before the write.
    rc = PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(in_map, in_context, binData, 0, 0);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData FAILED.");
      break;
    }
    PLMCfgBioBufferOut binOut;
    rc = PLMCfgBinaryExprParser::Write(in_map, binData, binOut, 1);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Write FAILED.");
      break;
    }
    // A write that succeeds but gives no bytes is treated as a failure, because an empty binary
    // text would later be taken for a record without an expression.
    if (binOut.GetLength() <= 0) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Write UNEXPECTED.");
      break;
    }
    BufferText(binOut, expressionBin);
    ORX_CFG_TRACE("BinExpr generated : " << expressionBin);

    ORX_CFG_TRACE("Convert the binary expressions dependencies, call ConvertEEObjectsToUUID");
    // The three conversions are chained: after a failure the remaining ones are skipped and rc
    // keeps the first error. They write to local lists, so a partly filled one never reaches the
    // record.
    rc = ConvertEEObjectsToUUID(binData.getListExprCriteria(), criteria);
    if (SUCCEEDED(rc)) rc = ConvertEEObjectsToUUID(binData.getListExprImpactingCriteria(), impactingCriteria);
    if (SUCCEEDED(rc)) rc = ConvertEEObjectsToUUID(binData.getListCriteriaEeModel(), criteriaDictionaries);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ORXCfgExpressionKernelServices::ConvertEEObjectsToUUID FAILED.");
      break;
    }

    ORX_CFG_TRACE("Get the dictionary to check for changes, call computeSetDictionariesToPropagateForChanges");
    PLMCfgInSet dicos(PLMCfgEeModelDico::sType());  // refers to the context's dictionaries
    // Chooses the dictionaries that the compilation has to cover. It needs binData complete, and
    // the set refers to objects of the context, so in_context must stay alive during the
    // compilation.
    rc = PLMCfgCommonCoreServices::computeSetDictionariesToPropagateForChanges(in_context, binData, dicos);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : computeSetDictionariesToPropagateForChanges FAILED");
      break;
    }

    ORX_CFG_TRACE("Compute the compiled binary, call ComputeCompiledBinary");
    PLMCfgBioBufferOut compiledOut;
    // Compiled in the context: the binary records each of its models. The
    // dependency lists above checked the expressions' depth.
    PLMCfgEeSemanticOptions checked;
    checked.depthChecked = true;
    rc = PLMCfgExpressionDBDataServices::ComputeCompiledBinary(in_map, in_context, compiledOut, dicos,
                                                               PLMCfgExpressionView_Current, checked);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED.");
      break;
    }
    BufferText(compiledOut, compiledBin);
    ORX_CFG_TRACE("CompiledBin generated : " << compiledBin);
  } while (false);

  // The only place where io_data changes. It just moves and swaps finished values, with no step in
  // between that returns an error. The old lists end up in the locals and go with them.
  if (SUCCEEDED(rc)) {
    io_data.expressionBin = std::move(expressionBin);
    io_data.m_expressionCriteria.swap(criteria);
    io_data.m_expressionImpactingCriteria.swap(impactingCriteria);
    io_data.m_expressionCriteriaDictionaries.swap(criteriaDictionaries);
    io_data.compiledBin = std::move(compiledBin);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Reads one domain's expression out of a record and writes it as XML. A record without that domain
// gives S_FALSE and leaves out_XMLExpression as it was; since S_FALSE passes a SUCCEEDED test, a
// caller who needs the text has to compare with S_OK. The record itself is not changed: the
// projection and development work on the expressions just read.
HRESULT ORXCfgExpressionKernelServices::GetXMLExpressionFromData(const ORXCfgExpressionContext& in_context,
                                                                 const ORXCfgExpressionData& in_data,
                                                                 ORXCfgDiversityDomain in_diversityDomain,
                                                                 ORXCfgEffectivityView in_view,
                                                                 std::vector<PLMCfgInGuid>& in_models,
                                                                 ORXUnicodeString& out_XMLExpression) {
  ORX_CFG_TRACE_METHOD();
  EngineSession session;
  MapPtr map;  // declared after the session: its expressions go before the engine context
  HRESULT rc = S_OK;
  do {
    rc = session.Build(in_context, "ERROR: pEeExprContext is a Unexpected NULL pointer.",
                       "ERROR: pModelerCtxt is a Unexpected NULL pointer.");
    if (FAILED(rc)) break;
    const PLMCfgEeExpressionContext& context = *session.pContext;

    PLMCfgBinaryExprData binData;
    rc = in_data.generateCfgBinaryExprData(context, binData);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: generateCfgBinaryExprData failed");
      break;
    }
    // Only the decoupled domains need the decoupling-aware read (it splits
    // domain 2 when it can; no other entry changes).
    PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
    // Example: for the evolution or variant domain the status pointer is passed and the read may
    // split a config change entry, so the asked part can be found though the binary stores only
    // the whole. For any other domain a null is passed and the stored entries are taken as they
    // are.
    const bool decoupled = in_diversityDomain == CfgDomain_ConfigChange_Evolution ||
                           in_diversityDomain == CfgDomain_ConfigChange_Variant;
    rc = ReadDomainMap(binData, decoupled ? &status : nullptr, map, "ERROR: Read failed",
                       "ERROR: Unexpected null pointer for the map of domain to expressions.");
    if (FAILED(rc)) break;
    ORX_CFG_TRACE("pDomain2ExpressionMap in getXML pre get: " << TextOf(*map));
    ORX_CFG_TRACE_ENUM("in_diversityDomain", in_diversityDomain, ORXCfgTrace::kDiversityDomain);

    PLMCfgInObject* pEntry = map->Get(PLMCfgInIntHolder(in_diversityDomain));
    if (!pEntry) {
      rc = S_FALSE;
      ORX_CFG_TRACE("The expression was not found for the given domain.");
      break;
    }
    PLMCfgEeExpression* pExpr = PLMCfgEeExpression::cast(pEntry);
    if (!pExpr) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR:Unexpected NULL pointer.");
      break;
    }

    // Only effectivities are developed and simplified; an expression of another kind, such as a
    // filter, goes to the writer as it was read. The cast gives a second pointer to the same
    // object, so the changes made through pEff are what pExpr writes below.
    if (PLMCfgEeEffectivityExpression* pEff = PLMCfgEeEffectivityExpression::cast(pExpr)) {
      // The view and the listed models count for these two domains only. For an effectivity of
      // another domain both arguments are ignored.
      if (in_diversityDomain == CfgDomain_ConfigChange || in_diversityDomain == CfgDomain_ConfigChange_Evolution) {
        rc = ProjectToModels(context, binData, in_view, in_models, *pEff);
        if (FAILED(rc)) break;
      } else {
        rc = DevelopAndSimplify(*pEff);
        if (FAILED(rc)) break;
      }
    }

    PLMCfgXMLV2ExpressionData xmlData;
    rc = ORXCfgXMLExprParser::Write(*pExpr, session.pModelerCtxt, out_XMLExpression, xmlData, 0, 1, 0, 1, 1);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: write failed");
      break;
    }
    ORX_CFG_TRACE_TEXT("out_XMLExpression", out_XMLExpression);
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The same export without a choice of models. The empty list has a meaning of its own: the models
// are computed from the changes, and no criteria are removed afterwards.
HRESULT ORXCfgExpressionKernelServices::GetXMLExpressionFromData(const ORXCfgExpressionContext& in_context,
                                                                 const ORXCfgExpressionData& in_data,
                                                                 ORXCfgDiversityDomain in_diversityDomain,
                                                                 ORXCfgEffectivityView in_view,
                                                                 ORXUnicodeString& out_XMLExpression) {
  ORX_CFG_TRACE_METHOD();
  std::vector<PLMCfgInGuid> noModels;
  HRESULT rc = GetXMLExpressionFromData(in_context, in_data, in_diversityDomain, in_view, noModels, out_XMLExpression);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: ORXCfgExpressionKernelServices::GetXMLExpressionFromData failed.");
  return rc;
}

// Maps the caller's views to the engine's numbers: Source to 0, Current to 1, Projected to 2 and
// Unset to 3. An unknown value gives E_FAIL and leaves out_view as it was, so callers set it
// beforehand. setFilterExpressionData relies on 3 being the number for no view chosen.
HRESULT ORXCfgExpressionKernelServices::convertView_ORXtoPLM(ORXCfgEffectivityView in_ORXCfgView,
                                                             PLMCfgExpressionView& out_view) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_ENUM("in_ORXCfgView", in_ORXCfgView, ORXCfgTrace::kEffectivityView);
  HRESULT rc = S_OK;
  switch (in_ORXCfgView) {
    case CfgEffectivityView_Unset:
      out_view = PLMCfgExpressionView(3);
      break;
    case CfgEffectivityView_Source:
      out_view = PLMCfgExpressionView(0);
      break;
    case CfgEffectivityView_Current:
      out_view = PLMCfgExpressionView(1);
      break;
    case CfgEffectivityView_Projected:
      out_view = PLMCfgExpressionView(2);
      break;
    default:
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR: Incorrect/Unexpected case");
      break;
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---------------------------------------------------------------------------
// Compiled-binary queries
// ---------------------------------------------------------------------------

HRESULT ORXCfgExpressionKernelServices::GetConfigurationRevisionInfo(const ORXBinary& in_compiledBin,
                                                                     const unsigned char*& out_pRevision,
                                                                     unsigned char& out_readValid) {
  ORX_CFG_TRACE_METHOD();
  // A view over the caller's bytes: the revision pointer points into them.
  std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_compiledBin, 0));
  HRESULT rc = S_OK;
  if (!buffer) {
    rc = E_FAIL;
    ORX_CFG_TRACE_ERROR("ERROR : ConvertBinary Failed");
  } else {
    // The validity flag is read from the same buffer after the revision, so it tells about that
    // read. It is written only when the read succeeded; after a failure out_readValid keeps its
    // old value.
    rc = PLMCfgCompiledBinaryParser::ReadConfigRev(*buffer, out_pRevision);
    if (FAILED(rc))
      ORX_CFG_TRACE_ERROR("ERROR : ReadConfigRev FAILED");
    else
      out_readValid = buffer->isReadValid(1);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Appends the domains that have a value to io_domains, which is not emptied first: a caller who
// reuses a collection gets the new numbers after the old ones. The flag chooses between the two
// engine queries, whose answers are handled alike.
HRESULT ORXCfgExpressionKernelServices::GetValuatedDomainsFromCPBin(const ORXBinary& in_compiledBin,
                                                                    ORXRawCollint& io_domains,
                                                                    unsigned char in_decoupling) {
  ORX_CFG_TRACE_METHOD();
  std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_compiledBin, 0));
  HRESULT rc = S_OK;
  do {
    if (!buffer) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR : ConvertBinary Failed");
      break;
    }
    PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
    rc = in_decoupling ? PLMCfgCompiledBinaryParser::GetValuatedDomainsForDecoupling(*buffer, domains)
                       : PLMCfgCompiledBinaryParser::GetValuatedDomains(*buffer, domains);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR, PLMCfgCompiledBinaryParser::GetValuatedDomains FAILED");
      break;
    }
    for (const PLMCfgInObjectVal* pValue : domains) {
      const PLMCfgInIntHolder* pDomain = PLMCfgInIntHolder::cast(pValue);
      // This break leaves the inner loop only, but no statement follows it in the outer one, so rc
      // goes out as E_FAIL. The domains appended before the odd element stay in io_domains.
      if (!pDomain) {
        rc = E_FAIL;
        ORX_CFG_TRACE_ERROR("ERROR: Unexpected NULL pointer.");
        break;
      }
      io_domains.Append(pDomain->getValue());
    }
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Collects the identifiers of the changes that a compiled effectivity refers to, by walking its
// compiled form with a visitor. The input is the text form of the binary, as stored in a record,
// not the raw bytes that the neighbouring queries take.
HRESULT ORXCfgExpressionKernelServices::GetChangesFromCPBin(const ORXUnicodeString& in_compiledBin,
                                                            ChangeIdSet& out_changes) {
  ORX_CFG_TRACE_METHOD();
  PLMCfgBioBuffer* pRead = nullptr;
  HRESULT rc = PLMCfgConversionServices::ConvertStringToBinary(PLMCfgInString(in_compiledBin), pRead);
  std::unique_ptr<PLMCfgBioBuffer> buffer(pRead);
  do {
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Failed to ConvertStringToBinary");
      break;
    }
    PLMCfgInObject* pObject = nullptr;
    rc = PLMCfgCompiledBinaryParser::Read(*buffer, pObject);
    // Owns the object from the moment it is read, also when the read failed. pEff below is the
    // same object seen as an effectivity, so it must not be deleted and must not be used after
    // this block.
    std::unique_ptr<PLMCfgInObject> compiled(pObject);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR, PLMCfgBioBuffer::read FAILED");
      break;
    }
    PLMCfgFltEffectivity* pEff = PLMCfgFltEffectivity::cast(compiled.get());
    if (!pEff) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR, cast to PLMCfgFltEffectivity failed");
      break;
    }
    PLMCfgDnfVisitorGetChanges visitor;
    // The changes an expression uses are the same in every view: a binary
    // compiled for one view other than the current one answers in its view.
    const int view = pEff->GetCompiledView() == 3 ? 1 : pEff->GetCompiledView();
    // A failed visit is reported rather than handing out a partial set.
    const HRESULT visited = pEff->visitDnf(visitor, PLMCfgInGuid(), 2, view, 1, 0, 1);
    if (FAILED(visited)) {
      rc = visited;
      ORX_CFG_TRACE_ERROR("ERROR: visit of the compiled effectivity FAILED");
      break;
    }
    // Reached only after a full visit, so after any failure out_changes still holds what the
    // caller had in it.
    out_changes = visitor.GetChanges();
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Combines two compiled effectivities for the model of the given identifier and writes the result
// as a new compiled binary. The steps run on local objects, and out_result is assigned last, so a
// failure leaves it unchanged.
HRESULT ORXCfgExpressionKernelServices::computeXorEvolution(const ORXBinary& in_firstCompiledBin,
                                                            const ORXBinary& in_secondCompiledBin,
                                                            const ORXUnicodeString& in_uuid, ORXBinary& out_result) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  do {
    PLMCfgInGuid guid;
    rc = PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(in_uuid), guid);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ConvertStringToGuid FAILED !");
      break;
    }
    // The conversion can succeed and still leave an identifier without a value. That is refused
    // here, before either binary is looked at.
    if (!guid.IsValuated()) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR : ConvertStringToGuid Failed");
      break;
    }
    std::unique_ptr<PLMCfgBioBuffer> first(ORXCfgTypesConversionServices::ConvertBinary(in_firstCompiledBin, 0));
    std::unique_ptr<PLMCfgBioBuffer> second(ORXCfgTypesConversionServices::ConvertBinary(in_secondCompiledBin, 0));
    // Both views are made before the test, and one that was made is freed by its owner when the
    // other is missing.
    if (!first || !second) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR : ConvertBinary Failed");
      break;
    }
    PLMCfgFltEffectivity result;
    rc = PLMCfgFltObjectServices::XorOnEvol(*first, *second, guid, result);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : XorOnEvol FAILED");
      break;
    }
    ORX_CFG_TRACE("eff_res : " << TextOf(result));
    PLMCfgBioBufferOut out;
    rc = PLMCfgCompiledBinaryParser::Write(result, out);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : Write FAILED");
      break;
    }
    out_result = ORXCfgTypesConversionServices::ConvertBinary(out);
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Translates the caller's view and domain to the engine's enumerations and leaves the comparison
// to the engine. An unknown view or domain is refused before the engine is called, so io_models is
// then still as the caller gave it.
HRESULT ORXCfgExpressionKernelServices::isEffectivityFalseOnModels(const ORXBinary& in_compiledForm,
                                                                   ORXCfgDiversityDomain in_domain,
                                                                   ORXCfgEffectivityView in_view,
                                                                   std::list<PLMCfgInGuid>& io_models) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_TEXT("in_compiledForm", ORXCfgTypesConversionServices::ConvertBinaryToString(in_compiledForm));
  ORX_CFG_TRACE_ENUM("in_domain", in_domain, ORXCfgTrace::kDiversityDomain);
  ORX_CFG_TRACE_ENUM("in_view", in_view, ORXCfgTrace::kEffectivityView);
  std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_compiledForm, 0));
  HRESULT rc = S_OK;
  do {
    if (!buffer) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR: pEffCompiledBin is a null pointer");
      break;
    }
    PLMCfgExpressionView view = PLMCfgExpressionView_None;
    rc = ConvertView(in_view, view);
    if (FAILED(rc)) break;
    PLMCfgDiversityDomain domain = PLMCfgDomain_Unset;
    rc = ORXCfgModelerServices::convertEEDiversityDomainToORXENUM(in_domain, domain);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: convertEEDiversityDomainToORXENUM failed");
      break;
    }
    rc = PLMCfgFltComparisonServices::isEffectivityFalseOnModels(*buffer, domain, view, io_models);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: isEffectivityFalseOnModels failed");
      break;
    }
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---------------------------------------------------------------------------
// Change operations on records
// ---------------------------------------------------------------------------

namespace {

// An XML operand whose Feature element carries "SelectedBy=" is refused. A
// Feature is examined from its start tag up to the next "</Feature>"; a
// Feature without a closing tag after it ends the scan. The searches of one
// Feature cover only the text from its start tag to the next start tag after
// its closing tag, so the scan is linear in the text. It works on the UTF-8
// bytes: the tags are ASCII, found at the same places as among the characters.
HRESULT CheckNoSelectedByOnFeatures(const ORXUnicodeString& in_text) {
  constexpr std::string_view featureStart = "<Feature", featureEnd = "</Feature>", selectedBy = "SelectedBy=";
  const std::string_view text = in_text.str();
  size_t start = text.find(featureStart);
  while (start != std::string_view::npos) {
    const size_t end = text.find(featureEnd, start);
    if (end == std::string_view::npos) break;
    // In <Feature SelectedBy="User">A</Feature> the piece from the start tag to the closing tag
    // contains the attribute, so the text is refused. The same attribute on an element that stands
    // after </Feature> and before the next <Feature is not examined. The piece is a view, so
    // nothing is copied.
    if (text.substr(start, end - start).find(selectedBy) != std::string_view::npos) return E_INVALIDARG;
    // Going on from the closing tag, not from the start tag, is what keeps a text with many
    // features from being searched again and again.
    start = text.find(featureStart, end);
  }
  return S_OK;
}

// Puts a new expression into a map, which takes it; deleted when refused.
HRESULT PutNew(PLMCfgInMap& io_map, int in_domain, PLMCfgInObject* in_value) {
  HRESULT rc = io_map.Put(PLMCfgInIntHolder(in_domain), in_value);
  if (FAILED(rc)) {
    delete in_value;
    ORX_CFG_TRACE_ERROR("ERROR: Unable to add the expression into the map.");
  }
  return rc;
}

// The operand of one performOperation call.
struct Operand {
  // One of the two pointers is set by each performOperation, and OperateOnRecord takes the change
  // path whenever this one is not null. Neither is owned: the objects belong to the context or to
  // the caller's locals and must outlive the run over the records.
  PLMCfgEePredefEff* pChange = nullptr;                      // change operand
  const PLMCfgEeEffectivityExpression* pExpression = nullptr;  // XML operand
  // The initial value is only a placeholder; both performOperation variants set the kind before
  // they use the operand.
  PLMCfgEeExpressionOperation::OperationKind kind = PLMCfgEeExpressionOperation::CUT;
};

// Steps R6 of a change operand on the target: the operation recorded in the
// effectivity's stack.
HRESULT ApplyChange(const Operand& in_operand, PLMCfgInObject& io_target, PLMCfgEeMultiModelExpression*& out_multi) {
  PLMCfgEeEffectivityExpression* pEff = PLMCfgEeEffectivityExpression::cast(&io_target);
  if (!pEff) {
    ORX_CFG_TRACE_ERROR(
        "ERROR : it is unexpected to perform an operation with a change on another object than effectivity.");
    return E_FAIL;
  }
  // Refuses an unknown kind before the effectivity is touched, so a failure here leaves the
  // target's stack as it was read.
  switch (in_operand.kind) {
    case PLMCfgEeExpressionOperation::CUT:
      ORX_CFG_TRACE("Change with operation for CUT");
      break;
    case PLMCfgEeExpressionOperation::CONSTRAIN:
      ORX_CFG_TRACE("Change with operation for CONSTRAIN");
      break;
    case PLMCfgEeExpressionOperation::EXTEND:
      ORX_CFG_TRACE("Change with operation for EXTEND (Stretch)");
      break;
    default:
      ORX_CFG_TRACE_ERROR("ERROR: Unexpected operation type : " << static_cast<int>(in_operand.kind));
      return E_FAIL;
  }
  PLMCfgEePredefEff* pChange = in_operand.pChange;
  // The operation is recorded with a reference to the change, not worked out here. The change must
  // therefore stay alive until the record's map is gone, which is why performOperation declares a
  // change of its own before any map exists.
  HRESULT rc = pEff->addOperation(in_operand.kind, pChange, 0);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : addOperation on EffectivityExpression FAILED.");
    return rc;
  }
  ORX_CFG_TRACE("pEeEffExpr new expr " << TextOf(*pEff));
  // The clean-up of false models in OperateOnRecord works on the general multi-model type for both
  // kinds of operand, so the target is handed out in that form.
  out_multi = PLMCfgEeMultiModelExpression::cast(&io_target);
  if (!out_multi) {
    ORX_CFG_TRACE_ERROR("ERROR: Unexpected NULL pointer.");
    return E_FAIL;
  }
  return rc;
}

// Steps R6 of an XML operand: the operation applied on the models of both
// expressions, or on every model of the context when neither has any.
HRESULT ApplyExpression(const PLMCfgEeExpressionContext& in_context, const Operand& in_operand,
                        PLMCfgInObject& io_target, PLMCfgEeMultiModelExpression*& out_multi) {
  PLMCfgEeMultiModelExpression* pMulti = PLMCfgEeMultiModelExpression::cast(&io_target);
  if (!pMulti) {
    ORX_CFG_TRACE_ERROR("ERROR : it is unexpected to perform an operation on a filter.");
    return E_FAIL;
  }
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());  // refers to the context's dictionaries
  // Both calls add to the same set, so it ends as the union: a target with criteria for A and an
  // operand with criteria for B are combined on A and B. A model known to one side only is thus
  // covered as well.
  HRESULT rc = pMulti->getContextDictionaries(dicos);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Failed to get dicos Set from Effectivity.");
    return rc;
  }
  rc = in_operand.pExpression->getContextDictionaries(dicos);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Failed to get dicos Set from Operation Input.");
    return rc;
  }
  // Neither side names a model, so both have at most global criteria. Taking every dictionary of
  // the context gives the operation models to work on; a context without dictionaries leaves the
  // set empty, and the operation is still called.
  if (dicos.IsEmpty()) {
    const PLMCfgInMap* pAll = nullptr;
    rc = in_context.GetAllDictionariesByName(pAll);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : GetAllDictionariesByName FAILED");
      return rc;
    }
    if (pAll) {
      for (const PLMCfgInMap::Entry& entry : *pAll) {
        dicos.Put(entry.value);
        // A refused element is reported by the set's own flag rather than by a return value, so
        // the flag is asked after each Put.
        if (dicos.badCastErr()) {
          ORX_CFG_TRACE_ERROR("ERROR : Put in Set FAILED !!");
          return E_FAIL;
        }
      }
    }
  }
  ORX_CFG_TRACE("Input operation type "
                << PLMCfgEeExpressionOperation::toString(in_operand.kind).ToUnicodeString());
  rc = pMulti->applyOperation(in_operand.kind, *in_operand.pExpression, dicos);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : applyOperation on EffectivityExpression FAILED.");
    return rc;
  }
  ORX_CFG_TRACE("Display new expr : " << TextOf(*pMulti));
  ORX_CFG_TRACE("pEeEffExpr new expr " << TextOf(*pMulti));
  out_multi = pMulti;
  return rc;
}

// Steps R1 to R7 on one record: its map read without the parts the read
// derived (or made for an empty binary), the target chosen and changed,
// explicitly false models removed. The map is handed out for the record's
// recomputation.
HRESULT OperateOnRecord(const PLMCfgEeExpressionContext& in_context, const Operand& in_operand,
                        unsigned char in_evolution, const ORXCfgExpressionData& in_record, MapPtr& out_map) {
  // The domain that a new, empty effectivity is stored under. It is used only for an empty binary;
  // for a binary that was read, the target is chosen from the map and the decoupling status
  // further down.
  const int domain = in_evolution ? CfgDomain_ConfigChange_Evolution : CfgDomain_ConfigChange;
  PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;

  // R1 to R4: the record's domain-to-expression map.
  {
    ORX_CFG_TRACE("Processing an input binary");
    PLMCfgBinaryExprData binData;
    HRESULT rc = in_record.generateCfgBinaryExprData(in_context, binData);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: generateCfgBinaryExprData Failed.");
      return rc;
    }
    // A record without an expression is not an error: the operation then acts on an empty
    // effectivity. In the evolution case status stays NotClassified, so the target chosen below is
    // the evolution domain, which is the very entry put here.
    if (!binData.m_pBinaryExpression || binData.m_pBinaryExpression->GetSize() == 0) {
      ORX_CFG_TRACE("Empty binary, creating an empty effectivity expression for the "
                    << (in_evolution ? "evolution domain." : "config change domain."));
      out_map.reset(new PLMCfgInMap(PLMCfgInIntHolder::sType(), PLMCfgInObject::sType(), 5, 0.0));
      rc = PutNew(*out_map, domain, new PLMCfgEeEffectivityExpression());
      if (FAILED(rc)) return rc;
    } else {
      ORX_CFG_TRACE("Reading the binary of size "
                    << static_cast<unsigned int>(binData.m_pBinaryExpression->GetSize()));
      rc = ReadDomainMap(binData, in_evolution ? &status : nullptr, out_map);
      if (FAILED(rc)) return rc;
      // Parts that the read worked out itself must go before the map is changed, or the
      // recomputation would store them as if they had been given. Without in_evolution the plain
      // read was used and status is still NotClassified.
      PLMCfgBinaryExprParser::RemoveDerivedParts(*out_map, status);
      // The map can hold neither of the two domains, for example when the variant part is the only
      // one stored. An empty evolution effectivity is then added, so that the choice of the target
      // below finds something to work on; the other entries are kept.
      if (in_evolution && !out_map->ContainsKey(PLMCfgInIntHolder(CfgDomain_ConfigChange_Evolution)) &&
          !out_map->ContainsKey(PLMCfgInIntHolder(CfgDomain_ConfigChange))) {
        auto* pEmpty = new PLMCfgEeEffectivityExpression();
        pEmpty->m_domain = CfgDomain_ConfigChange_Evolution;
        rc = PutNew(*out_map, CfgDomain_ConfigChange_Evolution, pEmpty);
        if (FAILED(rc)) return rc;
      }
    }
  }
  ORX_CFG_TRACE("pDomToExprMap content : " << TextOf(*out_map));

  // R5: the target.
  PLMCfgInObject* pTarget = nullptr;
  if (in_evolution) {
    // An effectivity that cannot be split is changed as a whole, in the config change domain. In
    // all other cases the operation touches the evolution part and leaves a variant part alone.
    const int chosen =
        status == PLMCfgBinaryExprParser::Undecouplable ? CfgDomain_ConfigChange : CfgDomain_ConfigChange_Evolution;
    ORX_CFG_TRACE("Get the expression for the domain given in input : " << chosen);
    pTarget = out_map->Get(PLMCfgInIntHolder(chosen));
    if (!pTarget) {
      ORX_CFG_TRACE_ERROR("ERROR : unexpected not to have that domain valuated");
      return E_FAIL;
    }
  } else {
    ORX_CFG_TRACE("Get the expression for ConfigChange");
    pTarget = out_map->Get(PLMCfgInIntHolder(CfgDomain_ConfigChange));
    // A decoupled record has no config change entry once the derived parts are removed, so the
    // evolution part takes the operation instead. The order matters: when both are there, the
    // config change entry is taken.
    if (!pTarget) pTarget = out_map->Get(PLMCfgInIntHolder(CfgDomain_ConfigChange_Evolution));
    if (!pTarget) {
      ORX_CFG_TRACE_ERROR("ERROR : unexpected not to have domains config change and evolution valuated");
      return E_FAIL;
    }
  }

  // R6: the operation.
  PLMCfgEeMultiModelExpression* pMulti = nullptr;
  // Both paths change the target in place, and it still belongs to out_map. The map is thus
  // already up to date when the caller recomputes the record from it.
  HRESULT rc = in_operand.pChange ? ApplyChange(in_operand, *pTarget, pMulti)
                               : ApplyExpression(in_context, in_operand, *pTarget, pMulti);
  if (FAILED(rc)) return rc;

  // R7: models whose expression became explicitly false.
  rc = pMulti->deleteExplicitFalseModelCriteria();
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgEeMultiModelExpression::deleteExplicitFalseModelCriteria Failed!");
    return rc;
  }
  // Any success code passes, and only S_OK means that something was deleted. The function can
  // return such another code, so its caller tests with FAILED and not against S_OK.
  if (rc == S_OK)
    ORX_CFG_TRACE("Models with False expression were deleted from the effectivity");
  else
    ORX_CFG_TRACE("There is no model with False expression to delete");
  return rc;
}

// Steps R1 to R9 on each record in turn; the first failure ends the run, the
// records before it keep their new data.
HRESULT OperateOnRecords(RecomputeFn in_recompute, const PLMCfgEeExpressionContext& in_context,
                         const Operand& in_operand, unsigned char in_evolution,
                         std::vector<ORXCfgExpressionData>& io_records) {
  // With three records and a failure on the second, the first is already rewritten while the
  // second and third keep their old data: a record changes only in the last step of its own
  // recomputation. No records at all gives S_OK.
  HRESULT rc = S_OK;
  for (ORXCfgExpressionData& record : io_records) {
    MapPtr map;  // R9: emptied and deleted once the record is rewritten, or at a failure
    rc = OperateOnRecord(in_context, in_operand, in_evolution, record, map);
    if (FAILED(rc)) break;
    ORX_CFG_TRACE("args pDomToExprMap for computeORXCfgExpressionData: " << TextOf(*map));
    rc = Recompute(in_recompute, in_context, *map, record);
    if (FAILED(rc)) break;
  }
  return rc;
}

}  // namespace

// Applies a change to each record, cutting, constraining or extending its effectivity.
// in_evolution asks for the evolution part of a decoupled effectivity where there is one. On a
// failure the records handled before it stay changed, so a caller who needs all or none has to
// work on a copy.
HRESULT ORXCfgExpressionKernelServices::performOperation(const ORXCfgExpressionContext& in_context,
                                                         const ORXCfgChangeRefData& in_change,
                                                         PLMCfgEeExpressionOperation::OperationKind in_kind,
                                                         std::vector<ORXCfgExpressionData>& io_records,
                                                         unsigned char in_evolution) {
  ORX_CFG_TRACE_METHOD();
  EngineSession session;
  // A named effectivity made here is not added to the context: it is deleted
  // after the records' expressions, whose operations refer to it.
  std::unique_ptr<PLMCfgEePredefEff> madeChange;
  HRESULT rc = session.Build(in_context, "ERROR: Unexpected NULL context.",
                             "ERROR: Unexpected NULL description context.");
  do {
    if (FAILED(rc)) break;
    const PLMCfgEeExpressionContext& context = *session.pContext;

    Operand operand;
    operand.kind = in_kind;
    // The context is searched by name alone. When it already has a change of that name, that one
    // is used and the expression and status in in_change are not read.
    rc = context.GetChange(PLMCfgInString(in_change.m_name), operand.pChange);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : GetChange FAILED.");
      break;
    }
    if (!operand.pChange) {
      ORX_CFG_TRACE("Change not found in ctxt, computing it");
      rc = ComputeNamedEff(context, *session.pModelerCtxt, in_change, madeChange);
      if (FAILED(rc)) break;
      operand.pChange = madeChange.get();
      ORX_CFG_TRACE(" pNamedEff recreated from input change: " << TextOf(*madeChange) << "========");
    }
    // An unsupported kind is refused before any record, so that an empty
    // vector does not report it as a success.
    if (!PLMCfgEeExpressionOperation::IsValidKind(in_kind)) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR("ERROR: Unexpected operation type : " << static_cast<int>(in_kind));
      break;
    }
    // The address of the recomputation is passed down because the helpers above are free functions
    // without access to this private member.
    rc = OperateOnRecords(&computeORXCfgExpressionData, context, operand, in_evolution, io_records);
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The same run over the records with an effectivity given as XML instead of a change. The
// operation is worked out on the criteria at once, whereas a change is recorded in the operation
// stack, so the records written here do not refer to the operand.
HRESULT ORXCfgExpressionKernelServices::performOperation(const ORXCfgExpressionContext& in_context,
                                                         const ORXUnicodeString& in_operationXML,
                                                         PLMCfgEeExpressionOperation::OperationKind in_kind,
                                                         std::vector<ORXCfgExpressionData>& io_records,
                                                         unsigned char in_evolution) {
  ORX_CFG_TRACE_METHOD();
  EngineSession session;
  std::unique_ptr<PLMCfgEeExpression> parsed;  // deleted before the engine context it refers to
  HRESULT rc = session.Build(in_context, "ERROR: Unexpected NULL context.",
                             "ERROR: Unexpected NULL description context.");
  do {
    if (FAILED(rc)) break;
    const PLMCfgEeExpressionContext& context = *session.pContext;

    ORX_CFG_TRACE("Expression for operation is : " << in_operationXML);
    // Done on the raw text before the parse, so a refused operand costs no read and no record has
    // been touched yet.
    rc = CheckNoSelectedByOnFeatures(in_operationXML);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : SelectedBy is not supported on Java side.");
      break;
    }
    rc = ParseXML(session, in_operationXML, XmlInput{"operation's effectivity", 0},
                  "ERROR : PLMCfgExpressionParser::Read FAILED", parsed);
    if (FAILED(rc)) break;
    Operand operand;
    operand.kind = in_kind;
    // Only looks at the object, which parsed goes on owning. Anything but an effectivity, a filter
    // for instance, is refused here.
    operand.pExpression = PLMCfgEeEffectivityExpression::cast(parsed.get());
    if (!operand.pExpression) {
      rc = E_FAIL;
      ORX_CFG_TRACE_ERROR(
          "ERROR: Retrieved OperationExpression from XML Expression isn't a PLMCfgEeEffectivityExpression.");
      break;
    }
    rc = OperateOnRecords(&computeORXCfgExpressionData, context, operand, in_evolution, io_records);
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---------------------------------------------------------------------------
// Records from XML
// ---------------------------------------------------------------------------

namespace {

// The map that the record's expression for in_domain joins: none for a
// record without a binary expression; otherwise the map read from it, with
// the parts the read derived and what the new expression replaces already
// deleted (a decoupled map keeps its other part) -- or a failure for a
// domain a decoupled map cannot take.
HRESULT ReadRecordMap(const PLMCfgEeExpressionContext& in_context, const ORXCfgExpressionData& in_record,
                      int in_domain, MapPtr& out_map) {
  // Leaves out_map null with a success code. Both callers take that as the sign to start from a
  // new, empty map.
  if (in_record.expressionBin.GetLengthInChar() == 0) return S_OK;
  PLMCfgBinaryExprData binData;
  HRESULT rc = in_record.generateCfgBinaryExprData(in_context, binData);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: generateCfgBinaryExprData Failed.");
    return rc;
  }
  PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
  rc = ReadDomainMap(binData, &status, out_map);
  if (FAILED(rc)) return rc;
  PLMCfgBinaryExprParser::RemoveDerivedParts(*out_map, status);
  const PLMCfgInIntHolder evolution(CfgDomain_ConfigChange_Evolution), variant(CfgDomain_ConfigChange_Variant);
  // Asked after the derived parts were removed, so it tells what the record really stores and not
  // what the read made out of a config change entry.
  const bool decoupled = out_map->ContainsKey(evolution) || out_map->ContainsKey(variant);
  // A map that is not decoupled is emptied whatever the domain. A decoupled one is emptied for a
  // new config change expression only if the read did not classify it as Decoupled; if it did, the
  // request fails below. A new evolution part replaces the old one and keeps the variant, a new
  // variant part does the reverse, and any other domain is refused.
  if (!decoupled || (in_domain == CfgDomain_ConfigChange && status != PLMCfgBinaryExprParser::Decoupled)) {
    // The entries are deleted but the map object stays, so the caller puts the new expression into
    // this one instead of making another.
    out_map->DeleteAll();
    ORX_CFG_TRACE("The expression of this effectivity will be completely erased and replaced by the input expression.");
  } else if (in_domain == CfgDomain_ConfigChange) {
    // The map is dropped on a refusal, so the caller is not left with the expressions of a record
    // that it may not update. The record itself is unchanged.
    out_map.reset();
    ORX_CFG_TRACE_ERROR(
        "ERROR: Uncompatible inputs. Impossible to update a decoupled effectivity by adding an expression for domain "
        "config change.");
    return E_FAIL;
  } else if (in_domain == CfgDomain_ConfigChange_Evolution) {
    if (out_map->Delete(evolution) == S_OK)
      ORX_CFG_TRACE(
          "The effectivity to update already contains expression on evolution that will be replaced by the input "
          "expression");
  } else if (in_domain == CfgDomain_ConfigChange_Variant) {
    out_map->Delete(variant);
  } else {
    out_map.reset();
    ORX_CFG_TRACE_ERROR("ERROR: Unspported domain");
    return E_FAIL;
  }
  return S_OK;
}

// Parses one XML text of a record into a new expression.
HRESULT ParseRecordXML(EngineSession& io_session, const ORXUnicodeString& in_text, const XmlInput& in_input,
                       std::unique_ptr<PLMCfgEeExpression>& out_expr) {
  return ParseXML(io_session, in_text, in_input, "ERROR: pEeExprFromXML is a NULL pointer.", out_expr);
}

// Puts a record's new expression into its map under in_domain, the map then
// owning it (on a refusal it stays with io_parsed), and recomputes the record.
HRESULT PutAndRecompute(RecomputeFn in_recompute, const PLMCfgEeExpressionContext& in_context, int in_domain,
                        std::unique_ptr<PLMCfgEeExpression>& io_parsed, PLMCfgInMap& io_map,
                        ORXCfgExpressionData& io_record) {
  // The map is given the raw pointer while io_parsed still owns it, and ownership is given up only
  // after the Put succeeded. Releasing first would lose the expression when the map refuses it.
  const HRESULT rc = io_map.Put(PLMCfgInIntHolder(in_domain), io_parsed.get());
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to add the expression into the map.");
    return rc;
  }
  io_parsed.release();  // the map's now
  return Recompute(in_recompute, in_context, io_map, io_record);
}

// An empty map from domain number to expression, for records that start without a binary and for
// new filters. Its value type accepts expressions only, so another kind of object would be refused
// by Put.
MapPtr NewExpressionMap() { return MapPtr(new PLMCfgInMap(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType())); }

}  // namespace

// Gives each record its own XML text, matched by position. A record is read, parsed and rewritten
// before the next one is begun, so after a failure the earlier records keep their new data. The
// domain is checked first, because that costs nothing and spares building the context for a call
// that cannot succeed.
HRESULT ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
    const ORXCfgExpressionContext& in_context, const std::vector<ORXUnicodeString>& in_XMLExpressions,
    ORXCfgDiversityDomain in_domain, std::vector<ORXCfgExpressionData>& io_records) {
  ORX_CFG_TRACE_METHOD();
  EngineSession session;
  HRESULT rc = CheckDomain(in_domain);
  if (SUCCEEDED(rc))
    rc = session.Build(in_context, "ERROR: Unexpected NULL pointer.", "ERROR: Unexpected NULL pointer.");
  do {
    if (FAILED(rc)) break;
    const PLMCfgEeExpressionContext& context = *session.pContext;
    // No records and three texts gives three new, empty records; two records and three texts is
    // refused before any is changed. The resize comes before the loop, so after a later failure
    // the list still has its full length, with empty records from the failing one on.
    if (io_records.empty()) {
      io_records.resize(in_XMLExpressions.size());
    } else if (io_records.size() != in_XMLExpressions.size()) {
      rc = E_INVALIDARG;
      ORX_CFG_TRACE_ERROR(
          "ERROR: Inputs are invalid: the list of effectivities to update must have the same size that the list of "
          "XML.");
      break;
    }
    for (size_t i = 0; i < in_XMLExpressions.size(); ++i) {
      MapPtr map;
      // The record is read before its text is parsed, so a domain that the stored effectivity
      // cannot take is reported first. In both cases of failure the record has not been written.
      rc = ReadRecordMap(context, io_records[i], in_domain, map);
      if (FAILED(rc)) break;
      std::unique_ptr<PLMCfgEeExpression> parsed;
      rc = ParseRecordXML(session, in_XMLExpressions[i], XmlInput{"effectivity", i + 1}, parsed);
      if (FAILED(rc)) break;
      if (!map) map = NewExpressionMap();
      rc = PutAndRecompute(&computeORXCfgExpressionData, context, in_domain, parsed, *map, io_records[i]);
      if (FAILED(rc)) break;
    }
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Gives the same XML text to every record, parsed once. Unlike the variant with a list of texts,
// it creates no records: with an empty list the text is still parsed and checked, and the call
// succeeds without writing anything.
HRESULT ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
    const ORXCfgExpressionContext& in_context, const ORXUnicodeString& in_XMLExpression,
    ORXCfgDiversityDomain in_domain, std::vector<ORXCfgExpressionData>& io_records) {
  ORX_CFG_TRACE_METHOD();
  EngineSession session;
  std::unique_ptr<PLMCfgEeExpression> shared;  // lent to each record's map, deleted once here
  HRESULT rc = CheckDomain(in_domain);
  if (SUCCEEDED(rc))
    rc = session.Build(in_context, "ERROR: Unexpected NULL pointer.", "ERROR: Unexpected NULL pointer.");
  do {
    if (FAILED(rc)) break;
    const PLMCfgEeExpressionContext& context = *session.pContext;
    rc = ParseRecordXML(session, in_XMLExpression, XmlInput{"effectivity given for every record", 0}, shared);
    if (FAILED(rc)) break;
    const PLMCfgInIntHolder key(in_domain);
    for (ORXCfgExpressionData& record : io_records) {
      MapPtr map;
      rc = ReadRecordMap(context, record, in_domain, map);
      if (FAILED(rc)) break;
      if (!map) map = NewExpressionMap();
      // From here to the Remove below the expression has two holders, the map and shared. No
      // statement may leave the turn in between, or both would delete it.
      rc = map->Put(key, shared.get());
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to add the expression into the map.");
        break;
      }
      // The code is kept aside because the removal that has to follow writes to rc. It is put back
      // afterwards, so a failed recomputation still ends the run.
      const HRESULT computed = Recompute(&computeORXCfgExpressionData, context, *map, record);
      // Taken out again whatever the computation gave, so that the map never
      // deletes it.
      rc = map->Remove(key);
      if (FAILED(rc)) {
        shared.release();  // still in the map, which deletes it
        ORX_CFG_TRACE_ERROR("ERROR: Failed to remove element from the map.");
        break;
      }
      rc = computed;
      if (FAILED(rc)) break;
    }
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Creates one filter record for each XML text, in the same order. The output list has to start
// empty, which is tested before the session is built. After a failure the records finished so far
// stay in the list, so callers must go by the code and not by the number of records.
HRESULT ORXCfgExpressionKernelServices::setFilterExpressionData(const ORXCfgExpressionContext& in_context,
                                                                const std::vector<ORXUnicodeString>& in_XMLExpressions,
                                                                const ORXCfgDiversityDomain in_domain,
                                                                const ORXCfgEffectivityView in_view,
                                                                std::vector<ORXCfgExpressionData>& io_records) {
  ORX_CFG_TRACE_METHOD();
  if (!io_records.empty()) {
    ORX_CFG_TRACE_ERROR(
        "ERROR: Inputs are invalid: the output list of filter must be empty as we create the filters");
    ORX_CFG_TRACE_RC(E_INVALIDARG);
    return E_INVALIDARG;
  }
  EngineSession session;
  HRESULT rc = CheckDomain(in_domain);
  if (SUCCEEDED(rc))
    rc = session.Build(in_context, "ERROR: pEeExprContext is a NULL pointer.", "ERROR: pModelerCtxt is a NULL pointer.");
  do {
    if (FAILED(rc)) break;
    const PLMCfgEeExpressionContext& context = *session.pContext;
    PLMCfgExpressionView view = PLMCfgExpressionView(3);
    // Converted once for all filters and before the first record is added, so an unknown view
    // leaves the output list empty.
    rc = convertView_ORXtoPLM(in_view, view);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ConvertExpressionView_Id_To_Enum FAILED.");
      break;
    }
    for (const ORXUnicodeString& text : in_XMLExpressions) {
      // Added before the parse so that its size gives the position for an error message: the
      // second text is reported at position 2. When that text fails, its record stays at the end
      // of the list without data.
      io_records.emplace_back();
      MapPtr map = NewExpressionMap();
      std::unique_ptr<PLMCfgEeExpression> parsed;
      rc = ParseRecordXML(session, text, XmlInput{"filter", io_records.size()}, parsed);
      if (FAILED(rc)) break;
      // The given view only fills a gap. With Current asked for, view is 1: a filter read with 3
      // gets 1, while one whose text gave 0 keeps 0. When Unset is asked for, view is 3 and
      // nothing changes. This must happen before the recomputation, which writes the view into the
      // binary with the rest of the expression.
      if (PLMCfgEeFilterExpression* pFilter = PLMCfgEeFilterExpression::cast(parsed.get()))
        if (pFilter->m_view == 3) pFilter->m_view = static_cast<int>(view);
      rc = PutAndRecompute(&computeORXCfgExpressionData, context, in_domain, parsed, *map, io_records.back());
      if (FAILED(rc)) break;
    }
  } while (false);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}
