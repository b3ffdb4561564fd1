#pragma once
// ORXCfgExpressionStoredForms: the read and the store that the effectivity,
// filter, change and product-configuration expressions share. Each of them
// keeps one condition in three stored forms only (binary expression,
// dependencies record, compiled binary) and rebuilds an engine expression
// from them through a modeler-to-engine context (the read), or rewrites the
// three forms from one (the store). Stateless; no registration.
//
// How a class plugs in:
//   1. It defines, in its own source file, one constant Plan: its trace
//      channel and the texts and steps in which it differs (lists fed, read
//      and store types, missing-entry policy, lists refilled or refused, the
//      compiled binary's view and failure text, its context texts).
//   2. Its operations keep their own entry, exit and result lines and their
//      own interface; they hand the core the class's stored members and a
//      request naming what the call decides (the domain key, the read mode,
//      the dictionary lists, the class's CreateContext):
//        HRESULT ORXCfgFoo::GetEeExpression(ORXICfgModelerToEngineContext*& io_ctx,
//                                           PLMCfgEeExpression*& out_expr) const {
//          ORX_CFG_TRACE_METHOD();
//          ORXCfgExpressionStoredForms::ReadRequest request(
//              m_BinaryExpression, m_Dependencies, m_pModelerToEngineContext, m_domain,
//              m_Dependencies.Dictionaries, [this] { return CreateContext(nullptr); });
//          const HRESULT rc = ORXCfgExpressionStoredForms::Read(kPlan, request, io_ctx, out_expr);
//          ORX_CFG_TRACE_RC(rc);
//          return rc;
//        }
//   3. Body and error lines of the core are written on the class's channel.
//
// Ownership, stated once:
//   - Read: a context given by the caller is used as it is; without one, the
//     held context (made first by the class's CreateContext when none is held)
//     is handed out with one reference, which the caller releases, also when
//     the read fails or finds nothing. The engine expression handed out is the
//     caller's to delete; on every other path the output is null.
//   - Store: the caller's engine expression is borrowed; it is put into the
//     work map and taken out again on every path before the map is emptied.
//     The context is neither fed nor referenced: every engine object that the
//     expression uses must be in it already (as after a read of the object).
//   - Commit: the three stored forms are built aside and replace the old ones
//     together at the end: a failing store leaves them as they were.
//   - Engine maps and binary expression data made here are deleted before
//     the call returns.
#include <functional>
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgModelerLists.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXRawCollint.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"
#include "PLMCfgBinaryExprParser.h"

class PLMCfgBinaryExprData;
class PLMCfgEeExpression;
class PLMCfgInMap;
class PLMCfgInObjectTypeClass;
class PLMCfgInTraceClass;
class PLMCfgXMLV2IModelerContext;
struct ORXCfgXMLContentError;

class ORXCfgExpressionStoredForms {
public:
  ORXCfgExpressionStoredForms() = delete;

  typedef PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus DecouplingStatus;

  // The lists of a dependencies record.
  enum List {
    Criteria,
    RuleCriteria,
    DefaultCriteria,
    DismissedCriteria,
    IncompatibleCriteria,
    ImpactingCriteria,
    Dictionaries,
    InheritedEffectivities,
    InheritedDictionaries
  };

  // One list of PLM entities or filterables fed to the context by a read.
  struct FeedStep {
    List list;
    ORXICfgModelerToEngineContext::NAMEDEFF_MODE mode;
    const char* failureText;
  };
  // One list of the engine data taken back into the record by a store
  // (refused: data that has the list fails the store with "ERROR: unexpected.").
  struct RefillStep {
    List list;
    bool refused;
  };

  // What a class does differently, as constants of its source file.
  struct Plan {
    PLMCfgInTraceClass* trace;  // the class's channel
    const char* traceBaseName;  // and the base name of its lines

    // CreateContext: the failure texts of no transaction, a failed query and
    // a query that gives no context.
    const char* noTransactionText;
    const char* queryFailedText;
    const char* nullContextText;

    // Read. The dictionary list is fed first (failure text below), then the
    // feed steps in order.
    const char* feedDictionariesText;
    const FeedStep* feed;
    int nbFeed;
    bool traceEngineContextOnDataFailure;  // "Engine Expression Context: " before the data failure
    const char* missingEntryText;          // null: a missing entry answers S_FALSE; else E_FAIL, text + domain
    PLMCfgInObjectTypeClass* (*readType)();
    const char* readTypeText;

    // Store.
    PLMCfgInObjectTypeClass* (*storeType)();
    const char* storeTypeText;
    bool keepsOtherDomains;  // the stored map is read back and only the key's entry replaced
    PLMCfgInObjectTypeClass* (*mapValueType)();
    const RefillStep* refill;
    int nbRefill;
    int compiledView;
    bool compiledFailureNamesContext;  // " Context : " and the engine context's text after the failure text
    bool traceCompiledLength;          // "lg bin = " and the compiled binary's length
  };

  // The three stored forms of an expression object, as the store rewrites them.
  struct Fields {
    ORXBinary& binaryExpression;
    ORXCfgDependencies& dependencies;  // one reference per entry
    ORXBinary& compiledBinary;
  };

  // ---- context -------------------------------------------------------------

  // Makes the held context anew: releases the one held, asks the platform's
  // transaction facade for a transaction on the dictionaries (the list is
  // only read) and the criteria to load (may be null), keeps its context and
  // adds one further reference, the caller's. On failure the held context is
  // null and the plan's text is written.
  static HRESULT CreateContext(const Plan& in_plan, ORXICfgModelerToEngineContext*& io_heldContext,
                               const ORXListPtrORXICfgDictionary& in_dictionaries,
                               const ORXRawCollint* in_pCriteriaToLoad);

  // ---- read ----------------------------------------------------------------

  struct ReadRequest {
    ReadRequest(const ORXBinary& in_binaryExpression, const ORXCfgDependencies& in_dependencies,
                ORXICfgModelerToEngineContext*& io_heldContext, int in_key,
                const ORXListPtrORXICfgDictionary& in_dictionaries, std::function<HRESULT()> in_createContext)
        : binaryExpression(in_binaryExpression),
          dependencies(in_dependencies),
          heldContext(io_heldContext),
          key(in_key),
          dictionaries(in_dictionaries),
          createContext(std::move(in_createContext)) {}

    const ORXBinary& binaryExpression;
    const ORXCfgDependencies& dependencies;
    ORXICfgModelerToEngineContext*& heldContext;       // one reference, or null
    int key;                                           // the domain looked up
    const ORXListPtrORXICfgDictionary& dictionaries;   // fed first
    std::function<HRESULT()> createContext;            // the class's CreateContext
    bool decouplingAware = false;                      // the five-argument read
    const unsigned char* pTracedDecoupling = nullptr;  // traced as "_Decoupling" before the read, when given
    // After a decoupling-aware read: given the map and the engine's status,
    // answers the key to look up (and may classify the object).
    std::function<int(const PLMCfgInMap&, DecouplingStatus)> afterAwareRead;
  };

  // Feeds the context so that every modeler object of the record gets its
  // engine counterpart: the dictionaries, then the plan's feed steps; the
  // first failure ends it with its text. Only a negative result is a failure.
  static HRESULT Feed(const Plan& in_plan, ORXICfgModelerToEngineContext& io_context,
                      const ORXListPtrORXICfgDictionary& in_dictionaries, const ORXCfgDependencies& in_dependencies);

  // Output null first; context resolved and fed; S_FALSE for an empty binary
  // expression or (by the plan) a missing entry; S_OK and a new engine
  // expression of the plan's read type; a failure code otherwise.
  static HRESULT Read(const Plan& in_plan, const ReadRequest& in_request,
                      ORXICfgModelerToEngineContext*& inout_pContext, PLMCfgEeExpression*& out_pExpression);

  // The map of a stored binary expression, read through a fed context (the
  // binary expression data of its dependencies): plain, or decoupling-aware
  // with io_status. The map is the caller's (DeleteAll, then delete).
  // in_traceEngineContext: a failing data step first writes the context.
  static HRESULT ReadMap(const Plan& in_plan, const ORXICfgModelerToEngineContext& in_context,
                         const ORXBinary& in_binaryExpression, const ORXCfgDependencies& in_dependencies,
                         bool in_decouplingAware, bool in_traceEngineContext, PLMCfgInMap*& out_pMap,
                         DecouplingStatus& io_status);

  // ---- store ---------------------------------------------------------------

  struct StoreRequest {
    int key = 0;                                 // the domain whose entry is replaced
    // Given: called after the type check, may change the key (a failure ends the store).
    std::function<HRESULT(int& io_key)> resolveKey;
    bool decouplingAwareReadBack = false;        // read the stored map with the aware read (derived parts dropped)
    const ORXListPtrORXICfgDictionary* pModelSet = nullptr;  // models of the compiled binary; null: none
    // Writes the forms from the map and the data; null: Commit.
    std::function<HRESULT(const PLMCfgInMap&, const PLMCfgBinaryExprData&)> commit;
  };

  // Puts the expression under the key (with the other domains' entries read
  // back when the plan keeps them), computes the data of the whole map and
  // commits. The expression stays the caller's; on failure nothing changed.
  static HRESULT Store(const Plan& in_plan, const Fields& in_fields, ORXICfgModelerToEngineContext& in_context,
                       const PLMCfgEeExpression& in_expression, const StoreRequest& in_request);

  // Writes the binary expression of the map, refills a record from the data
  // (the plan's refill steps), computes the compiled binary for the plan's
  // view over the engine models of in_pModelSet in the context, then replaces
  // the three forms at once. On failure the forms are as they were.
  static HRESULT Commit(const Plan& in_plan, const Fields& in_fields, const ORXICfgModelerToEngineContext& in_context,
                        const PLMCfgInMap& in_map, const PLMCfgBinaryExprData& in_data,
                        const ORXListPtrORXICfgDictionary* in_pModelSet);

  // ---- accessors -----------------------------------------------------------

  // E_FAIL when the compiled binary is empty; else a copy of it, S_OK. No trace.
  static HRESULT GetCompiledBinaryCache(const ORXBinary& in_compiledBinary, ORXBinary& out_compiled);
  // ---- attachments ---------------------------------------------------------

  // Entries appended to one dependency list by a call (dictionaries,
  // filterables); unless the call keeps them, they are taken out and released
  // again when the call ends, so a failed call leaves the list as it was.
  template <class T>
  class AttachedEntries {
  public:
    explicit AttachedEntries(ORXListPtr<T>& io_list) : m_list(io_list) {}
    AttachedEntries(const AttachedEntries&) = delete;
    AttachedEntries& operator=(const AttachedEntries&) = delete;
    ~AttachedEntries() {
      if (m_keep) return;
      for (T* p : m_added) {
        const int pos = m_list.Locate(p);
        if (pos == 0) continue;  // already gone with a store that rebuilt the list
        m_list.RemovePosition(pos);
        p->Release();
      }
    }
    // Appends in_entry with one reference unless the list holds it already
    // (the same pointer or the same component).
    void Attach(T& in_entry) {
      for (int i = 1; i <= m_list.Size(); ++i) {
        const T* pHeld = m_list[i];
        if (pHeld == &in_entry || ORXCfgBasicInfraServices::AreSameComponent(pHeld, &in_entry) == S_OK) return;
      }
      in_entry.AddRef();
      m_list.Append(&in_entry);
      m_added.push_back(&in_entry);
    }
    void Keep() { m_keep = true; }

  private:
    ORXListPtr<T>& m_list;
    std::vector<T*> m_added;
    bool m_keep = false;
  };

  // ---- XML -----------------------------------------------------------------

  // A class's failure texts of the shared XML steps.
  struct XMLTexts {
    const char* callBackFailedText;  // GetModelerContextForEeEngine fails
    const char* callBackNullText;    // it gives no call-back context
    const char* dataFailedText;      // GenerateXMLExpressionData fails
    const char* dataNullText;        // it gives no record
    const char* readFailedText;      // the parser fails
    const char* readNullText;        // the parser gives no expression
  };

  // What the parser reads: the text, the lists of its XML data and its four flags.
  struct XMLRead {
    const ORXUnicodeString& text;
    const ORXListPtrORXICfgFilterable& filterables;
    const ORXListPtrORXICfgPLMEntity& entities;
    const ORXListPtrORXICfgDictionary& dictionaries;
    unsigned char flags[4];
  };

  // The engine call-back context of the context (the context's own).
  static HRESULT GetCallBackContext(const Plan& in_plan, const XMLTexts& in_texts,
                                    ORXICfgModelerToEngineContext& io_context,
                                    const PLMCfgXMLV2IModelerContext*& out_pCallBack);

  // Builds the XML data of the lists within the context, then reads the text
  // into io_pExpression (the caller's): a new expression when it is null, else
  // one that joins what it held and what the text says (the parser deletes
  // the one it replaces). When the parser reports a content error, whatever
  // its result, the content error's message is replaced by its text and
  // position. On failure io_pExpression is left as it was.
  static HRESULT ParseXML(const Plan& in_plan, const XMLTexts& in_texts, const ORXICfgModelerToEngineContext& in_context,
                          const PLMCfgXMLV2IModelerContext* in_pCallBack, const XMLRead& in_read,
                          ORXCfgXMLContentError& io_contentError, PLMCfgEeExpression*& io_pExpression);
};
