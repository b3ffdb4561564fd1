#pragma once
// ORXCfgFilterExpression: the filter expression of one diversity domain, a
// selection of criteria held by the engine as a PLMCfgEeFilterExpression and
// kept only in the engine's stored forms: the binary expression (a domain map
// with the single entry of m_domain), its dependencies record and the
// compiled binary for engine view 1 (current).
//
// Its main interface is ORXICfgFilterExpression; it answers
// ORXICfgExpressionAnalysis, ORXICfgPrivateExpression and
// ORXICfgPrivateFilterExpression through TIE adapters. The object
// modeler cannot create it by name: other code constructs it.
//
// Lifecycle: empty (reads answer S_FALSE, GetCompiledBinaryCache E_FAIL,
// GetDictionary S_FALSE with null) -> set by a successful SetEeExpression,
// directly or through SetXMLExpression; each later store replaces the three
// stored forms as a whole. Nothing empties it again.
//
// Ownership:
//   - every entry of m_Dependencies carries one reference; the held context
//     one reference, replaced by CreateContext and by every SetXMLExpression;
//   - a read with no context hands out the held context with one added
//     reference, the caller's also when the read fails;
//   - the engine expression a read hands out is the caller's to delete; the
//     one given to a store stays the caller's on every path.
//   ORXICfgModelerToEngineContext* ctx = nullptr;  PLMCfgEeExpression* e = nullptr;
//   filter->GetEeExpression(ctx, e);  ...;  delete e;  if (ctx) ctx->Release();
//
// A failed store changes nothing: every check runs before the three stored
// forms are replaced together. A failed SetXMLExpression leaves the
// dictionaries as they were before it.
#include "ORXBinary.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXImplementation.h"
#include "ORXListVal.h"

class ORXCfgExpressionHelper;
class ORXICfgModelerToEngineContext;
class PLMCfgEeExpression;

class ORXCfgFilterExpression : public ORXImplementationBase<ORXCfgFilterExpression, ORXICfgFilterExpression> {
  friend class ORXCfgExpressionHelper;  // fills the stored forms of a new object from stored data

public:
  static const ORXClassDescription& ClassDescription();

  explicit ORXCfgFilterExpression(ORXCfgDiversityDomain in_domain);
  // The list is not used.
  ORXCfgFilterExpression(ORXCfgDiversityDomain in_domain, ORXListValORXUnicodeString in_unused);

  // Each call is told to the memory-leak tracker before it counts.
  unsigned long AddRef() override;
  unsigned long Release() override;

  // ---- ORXICfgFilterExpression ------------------------------------------
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override;
  // The stored filter as XML (the text is not emptied first; a failure leaves
  // what was written) and the PLM entities it names (out_entities must be
  // empty, else E_INVALIDARG after the text is written).
  HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgPLMEntity& out_entities,
                           unsigned char in_fillDescription) const override;
  // Parses, reviews and stores the XML. The dictionary is used in domain 2
  // only. A reviewer's refusal (0x80090126) appends its message to the
  // content error and stores nothing. Every call replaces the held context.
  HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgPLMEntity& in_entities,
                           const ORXUnicodeString& in_stExpressionXML, ORXCfgXMLContentError& io_contentError,
                           unsigned char in_parserFlag, const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries,
                           const ORXRawCollint* in_pCriteriaToLoad,
                           const ORXICfgExpressionTransaction* in_pTransaction) override;
  // The single dictionary: S_OK with one reference; S_FALSE and null when
  // there is none; E_FAIL (output untouched) when there is more than one.
  HRESULT GetDictionary(ORXICfgDictionary*& out_pDictionary) const override;

  // ---- own operations ----------------------------------------------------
  // As GetXMLExpression, with PLM identifiers in the text.
  virtual HRESULT GetXMLExpressionWithPLMID(ORXUnicodeString& out_stExpressionXML,
                                            ORXListPtrORXICfgPLMEntity& out_entities,
                                            unsigned char in_fillDescription) const;
  // The engine filter of m_domain. Output null first; S_FALSE when nothing
  // is stored; E_FAIL when the binary holds no entry for m_domain.
  virtual HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                  PLMCfgEeExpression*& out_pExpression) const;
  // Replaces the stored forms by those of the given filter (E_FAIL for
  // another kind of expression), whose engine objects must be in the context.
  virtual HRESULT SetEeExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expression);
  virtual HRESULT UnsetDomain(const ORXCfgDiversityDomain& in_domain);  // E_NOTIMPL
  virtual HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const;  // E_FAIL when empty
  virtual HRESULT GetConsistencyStatus() const;                          // S_OK
  virtual HRESULT HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const;
  virtual HRESULT GetConfigCriteria(ORXRawCollint& io_criteria) const;
  virtual HRESULT IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;

  // Makes the held context anew on the dictionaries of the stored filter and
  // the criteria to load (may be null), and gives the caller one further
  // reference on it. After a failure no context is held.
  HRESULT CreateContext(const ORXRawCollint* in_pCriteriaToLoad) const;
  HRESULT Decouple();  // E_NOTIMPL

protected:
  ~ORXCfgFilterExpression() override;

private:
  HRESULT WriteXML(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgPLMEntity& out_entities,
                   unsigned char in_fillDescription, unsigned char in_withPLMID) const;

  const ORXCfgDiversityDomain m_domain;  // the domain of the single entry; never changed
  ORXCfgDependencies m_Dependencies;     // one reference per entry
  ORXBinary m_BinaryExpression;          // domain map with the entry of m_domain
  ORXBinary m_CompiledBinaryCache;       // compiled for engine view 1
  mutable ORXICfgModelerToEngineContext* m_pModelerToEngineContext = nullptr;  // one reference
};

ORX_DECLARE_CREATE_BOA(ORXICfgFilterExpression, ORXCfgFilterExpression)
