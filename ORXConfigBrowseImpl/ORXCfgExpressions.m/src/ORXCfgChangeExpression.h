#pragma once
// ORXCfgChangeExpression: the expression of a change in one diversity domain,
// a PLMCfgEeChangeExpression (global criteria and criteria per model) kept
// only in the engine's stored forms: the binary expression (a domain map with
// the entry of m_domain), its dependencies record and the compiled binary for
// engine view 3.
//
// Its main interface is ORXICfgChangeExpression; it answers
// ORXICfgExpressionAnalysis and ORXICfgPrivateExpression through TIE
// adapters. The object modeler cannot create it by name.
//
// Lifecycle: empty (GetEeExpression answers S_FALSE; GetXMLExpression,
// Develop and Simplify fail) -> set by a successful SetEeExpression,
// directly or through SetXMLExpression, Develop or Simplify. SetXMLExpression
// builds on what is stored: each call replaces one model's criteria, or the
// global criteria, and keeps the rest. Nothing empties it again.
//
// Reads: GetEeExpression reads with the engine's decoupling-aware read and,
// for a decouplable expression, hands out its evolution part (else its
// variant part). Every path of the class that reads to write back or to
// write XML (SetXMLExpression, Develop, Simplify, GetXMLExpression) reads the
// whole expression of m_domain with the plain read, so that no half of a
// decouplable expression is stored or written in place of the whole.
//
// Ownership:
//   - every entry of m_Dependencies carries one reference; the held context
//     one reference, made by the first read that is given no context and
//     kept until the destructor;
//   - a read with no context hands out the held context with one added
//     reference, the caller's also when the read fails;
//   - the engine expression a read hands out is the caller's to delete; the
//     one given to a store stays the caller's on every path.
//
// A failed store changes nothing: every check runs before the three stored
// forms are replaced together. A failed SetXMLExpression leaves the
// dictionaries as they were before it.
#include <memory>

#include "ORXBinary.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXImplementation.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeExpression.h"

class ORXCfgExpressionHelper;
class ORXICfgModelerToEngineContext;

class ORXCfgChangeExpression : public ORXImplementationBase<ORXCfgChangeExpression, ORXICfgChangeExpression> {
  friend class ORXCfgExpressionHelper;  // fills the stored forms of a new object from stored data

public:
  static const ORXClassDescription& ClassDescription();

  explicit ORXCfgChangeExpression(const ORXCfgDiversityDomain& in_domain);

  // ---- ORXICfgChangeExpression -------------------------------------------
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override;
  // The stored dictionaries, one reference each (null entries skipped).
  // E_INVALIDARG when the output list is not empty; S_OK, also when empty.
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const override;
  // The whole expression as XML, or one model's criteria when a dictionary
  // is given (S_FALSE and an empty text when the model has none). The text
  // is not emptied first; a failure leaves what was written.
  HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, unsigned char in_fillDescription,
                           ORXICfgDictionary* in_pDictionary) const override;
  // Parses the XML and merges it into the stored expression: with a
  // dictionary its model's criteria replace that model's, without one the
  // global criteria replace the global criteria. There is no review.
  HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXUnicodeString& in_stExpressionXML,
                           ORXCfgXMLContentError& io_contentError) override;
  // Rewrite the stored expression, developed or simplified, at once.
  HRESULT Develop() override;
  HRESULT Simplify() override;

  // ---- own operations ----------------------------------------------------
  // The engine change expression (decoupling-aware, see above). Output null
  // first; S_FALSE with none when nothing is stored or the entry is missing.
  virtual HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                  PLMCfgEeExpression*& out_pExpression) const;
  // Replaces the stored forms by those of the given change expression under
  // m_domain (E_FAIL for another kind), whose objects must be in the context.
  virtual HRESULT SetEeExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expression);
  virtual HRESULT UnsetDomain(const ORXCfgDiversityDomain& in_domain);  // E_NOTIMPL
  virtual HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const;  // E_FAIL when empty
  virtual HRESULT GetConsistencyStatus() const;                          // S_OK
  virtual HRESULT IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;

  // Makes the held context anew on the stored dictionaries and gives the
  // caller one further reference on it. After a failure no context is held.
  HRESULT CreateContext() const;
  HRESULT Decouple();  // E_NOTIMPL
  HRESULT HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const;
  HRESULT GetConfigCriteria(ORXRawCollint& io_criteria) const;

protected:
  ~ORXCfgChangeExpression() override;

private:
  enum class ReadMode { Public, Whole };
  // The read of both modes: Public as GetEeExpression, Whole the plain read
  // of m_domain.
  HRESULT Read(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext, PLMCfgEeExpression*& out_pExpression,
               ReadMode in_mode) const;
  // The whole expression of m_domain (plain read, no context given), the
  // context it was read in (one reference) and the error line on failure.
  HRESULT ReadWhole(ORXRefPtr<ORXICfgModelerToEngineContext>& out_context,
                    std::unique_ptr<PLMCfgEeExpression>& out_expression) const;
  // Develop or Simplify: reads the whole expression, rewrites it, stores it.
  HRESULT Rewrite(bool in_develop);

  ORXCfgDependencies m_Dependencies;       // one reference per entry
  ORXBinary m_BinaryExpression;            // domain map with the entry of m_domain
  const ORXCfgDiversityDomain m_domain;    // never changed
  ORXBinary m_CompiledBinaryCache;         // compiled for engine view 3
  mutable ORXICfgModelerToEngineContext* m_pModelerToEngineContext = nullptr;  // one reference
};

ORX_DECLARE_CREATE_BOA(ORXICfgChangeExpression, ORXCfgChangeExpression)
