// ORXCfgExpressionHelper: an expression object rebuilt from the stored forms
// that a caller kept of it, chosen by the kind tag of its binary expression,
// without XML and without rebuilding the engine expression.
#include "ORXCfgBrowseServices.h"
#include "ORXCfgChangeExpression.h"
#include "ORXCfgConstantsConversion.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgFilterExpression.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"

namespace {

// The kinds of stored expression, by the first three bytes of a binary
// expression.
enum class StoredKind { Unknown, Effectivity, Change, Filter, CoexistenceEffectivity, CoexistenceFilter };

// Compares the tag byte by byte, stopping at the first byte that differs.
bool HasTag(const ORXBinary& in_binary, char in_0, char in_1, char in_2) {
  // Reads three bytes without a size test, so the binary must hold at least three; KindOf checks
  // that before its first call.
  const unsigned char* bytes = in_binary.Data();
  return bytes[0] == in_0 && bytes[1] == in_1 && bytes[2] == in_2;
}

// A binary shorter than a tag is of no known kind.
StoredKind KindOf(const ORXBinary& in_binary) {
  // The size test must come before the tag tests. A binary that starts with 'c', 'x', 'f' fails
  // against "cbe" at the second byte and against "cxe" at the third, then matches
  // CoexistenceFilter.
  if (in_binary.Size() < 3) return StoredKind::Unknown;
  if (HasTag(in_binary, 'e', 'b', 'e')) return StoredKind::Effectivity;
  if (HasTag(in_binary, 'c', 'b', 'e')) return StoredKind::Change;
  if (HasTag(in_binary, 'f', 'b', 'e')) return StoredKind::Filter;
  if (HasTag(in_binary, 'c', 'x', 'e')) return StoredKind::CoexistenceEffectivity;
  if (HasTag(in_binary, 'c', 'x', 'f')) return StoredKind::CoexistenceFilter;
  return StoredKind::Unknown;
}

// Appends each entry of in_list to io_copy with one reference of its own; a
// null entry is copied as a null entry.
template <class T>
void CopyWithReferences(const ORXListPtr<T>& in_list, ORXListPtr<T>& io_copy) {
  // The copy is appended to whatever io_copy holds, so the target should start empty, as the lists
  // of a newly made expression do. Null entries are kept so that positions match those of the
  // source.
  for (int pos = 1; pos <= in_list.Size(); ++pos) {
    T* pEntry = in_list[pos];
    if (pEntry) pEntry->AddRef();
    io_copy.Append(pEntry);
  }
}

// Whether the binary expression holds an expression for the domain, found
// with or without decoupling as the settings and the domain decide.
HRESULT HoldsDomain(const ORXICfgModelerToEngineContext*& in_pContext, const ORXBinary& in_binaryExpression,
                    const ORXCfgDependencies& in_dependencies, ORXCfgDiversityDomain in_domain) {
  ORXRawCollint domains;
  HRESULT rc = S_OK;
  // The decoupling path needs both settings and a configuration domain. Only this path uses the
  // context, so a null in_pContext is accepted in the other one.
  if (_Decoupling && _SmoothMigration && ORXCfgBrowseServices::IsAConfigDomain(in_domain) == S_OK) {
    if (!in_pContext) {
      ORX_CFG_TRACE_ERROR("ERROR: in_pContext is a null pointer");
      return E_INVALIDARG;
    }
    rc = ORXCfgExpressionHelper::GetDecouplingDomains(in_pContext, in_binaryExpression, in_dependencies, domains);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : GetDecouplingDomains FAILED");
      return rc;
    }
  } else {
    rc = ORXCfgExpressionHelper::GetValuatedDomains(in_binaryExpression, domains);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : GetValuatedDomain FAILED");
      return rc;
    }
  }
  // Locate searches from position 1 and gives 0 when the number is absent. The domain is converted
  // first because the list holds engine numbers. S_FALSE is a success code, so the caller has to
  // test for it apart from FAILED.
  if (domains.Locate(ORXCfgConstantsConversion::DiversityDomain(in_domain), 1) == 0) {
    ORX_CFG_TRACE("INFO : Input Domain is not valuated inside this expression");
    return S_FALSE;
  }
  return S_OK;
}

}  // namespace

// Checks that the binary holds the domain, reads its tag, checks the domain and view against the
// tag, then makes the matching class and fills its members directly. It returns S_FALSE with a
// null output when the domain is absent. Failures before the final QueryInterface do not write
// out_pExpression, so the caller must look at the result before using it.
HRESULT ORXCfgExpressionHelper::CreateExpressionFromData(const ORXICfgModelerToEngineContext*& in_pContext,
                                                         const ORXBinary& in_binaryExpression,
                                                         const ORXCfgDependencies& in_dependencies,
                                                         const ORXBinary& in_compiledBinary,
                                                         ORXCfgDiversityDomain in_diversityDomain,
                                                         ORXICfgPrivateExpression*& out_pExpression,
                                                         const ORXListPtrORXICfgDictionary* in_pDictionaries,
                                                         ORXCfgEffectivityView in_view) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_FLAG("_Decoupling", _Decoupling);
  ORX_CFG_TRACE_FLAG("_SmoothMigration", _SmoothMigration);
  ORX_CFG_TRACE_ENUM("in_diversityDomain", in_diversityDomain, ORXCfgTrace::kDiversityDomain);

  // Done before anything is created, so an expression without the domain costs no object. S_FALSE
  // passes the FAILED test and needs its own branch.
  HRESULT rc = HoldsDomain(in_pContext, in_binaryExpression, in_dependencies, in_diversityDomain);
  if (FAILED(rc)) return rc;
  if (rc == S_FALSE) {
    out_pExpression = nullptr;
    return S_FALSE;
  }

  const StoredKind kind = KindOf(in_binaryExpression);
  // Matters only for the "cxe" tag. With CfgDomain_ConfigChange_Variant and the current view, a
  // "cxe" binary is accepted, but a "cxf" one is refused, since it takes CfgDomain_ConfigChange
  // alone, whatever the view.
  const bool coexistenceEffectivity =
      (in_diversityDomain == CfgDomain_ConfigChange || in_diversityDomain == CfgDomain_ConfigChange_Variant) &&
      in_view == CfgEffectivityView_Current;
  if ((kind == StoredKind::CoexistenceEffectivity && !coexistenceEffectivity) ||
      (kind == StoredKind::CoexistenceFilter && in_diversityDomain != CfgDomain_ConfigChange)) {
    ORX_CFG_TRACE_ERROR("ERROR: Domain and/or view not supported for ExprBinary coming from coexistence");
    return E_FAIL;
  }

  // The creation reference, released once the interface was asked for.
  ORXRefPtr<ORXBaseUnknown> created;
  // Each case adopts its new object before filling it, so created owns it on every later return,
  // while the typed pointer serves only to reach the members.
  switch (kind) {
    case StoredKind::Effectivity:
    case StoredKind::CoexistenceEffectivity: {
      // A "cxe" binary reaches this point only with the current view, so naming that view here
      // agrees with the test above.
      auto* effectivity = new ORXCfgEffectivityExpression(
          in_diversityDomain,
          ORXCfgConstantsConversion::ApplyingView(kind == StoredKind::Effectivity ? in_view : CfgEffectivityView_Current),
          nullptr);
      created = ORXRefPtr<ORXBaseUnknown>::Adopt(effectivity);
      effectivity->m_BinaryExpression = in_binaryExpression;
      // A coexistence binary is stored alone: the compiled binary and the dependencies passed by
      // the caller are not taken over, and the object's own stay as its constructor left them.
      if (kind == StoredKind::Effectivity) {
        effectivity->m_CompiledBinaryCache = in_compiledBinary;
        ORXCfgDependencies& d = effectivity->m_Dependencies;
        CopyWithReferences(in_dependencies.Criteria, d.Criteria);
        CopyWithReferences(in_dependencies.ImpactingCriteria, d.ImpactingCriteria);
        CopyWithReferences(in_dependencies.Dictionaries, d.Dictionaries);
        CopyWithReferences(in_dependencies.InheritedEffectivities, d.InheritedEffectivities);
        CopyWithReferences(in_dependencies.InheritedDictionaries, d.InheritedDictionaries);
        // These dictionaries are optional; a null pointer adds nothing to the list. They are used
        // for effectivities only, and the other kinds ignore the parameter.
        if (in_pDictionaries) CopyWithReferences(*in_pDictionaries, effectivity->m_ValidDictionariesToPropagate);
      }
      break;
    }
    case StoredKind::Change: {
      auto* change = new ORXCfgChangeExpression(in_diversityDomain);
      created = ORXRefPtr<ORXBaseUnknown>::Adopt(change);
      change->m_BinaryExpression = in_binaryExpression;
      change->m_CompiledBinaryCache = in_compiledBinary;
      // A change takes three lists. Rule, default and inherited entries in the caller's record are
      // not carried over, and in_view plays no part.
      ORXCfgDependencies& d = change->m_Dependencies;
      CopyWithReferences(in_dependencies.Criteria, d.Criteria);
      CopyWithReferences(in_dependencies.ImpactingCriteria, d.ImpactingCriteria);
      CopyWithReferences(in_dependencies.Dictionaries, d.Dictionaries);
      break;
    }
    case StoredKind::Filter:
    case StoredKind::CoexistenceFilter: {
      auto* filter = new ORXCfgFilterExpression(in_diversityDomain);
      created = ORXRefPtr<ORXBaseUnknown>::Adopt(filter);
      filter->m_BinaryExpression = in_binaryExpression;
      if (kind == StoredKind::Filter) {
        filter->m_CompiledBinaryCache = in_compiledBinary;
        ORXCfgDependencies& d = filter->m_Dependencies;
        CopyWithReferences(in_dependencies.Criteria, d.Criteria);
        // A filter takes the rule and default criteria on top of the three lists that a change
        // takes; the inherited lists are left out.
        CopyWithReferences(in_dependencies.RuleCriteria, d.RuleCriteria);
        CopyWithReferences(in_dependencies.DefaultCriteria, d.DefaultCriteria);
        CopyWithReferences(in_dependencies.ImpactingCriteria, d.ImpactingCriteria);
        CopyWithReferences(in_dependencies.Dictionaries, d.Dictionaries);
      }
      break;
    }
    case StoredKind::Unknown:
      // Binaries shorter than three bytes and those with another tag end here, before any object
      // exists.
      ORX_CFG_TRACE_ERROR("ERROR : pCreatedExpression is NULL !");
      return E_FAIL;
  }

  // The query adds a reference for the caller. The creation reference goes when created leaves
  // scope, so the caller's keeps the object alive; if the query fails, that same release destroys
  // it.
  rc = created->QueryInterface(IID_ORXICfgPrivateExpression, reinterpret_cast<void**>(&out_pExpression));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
    return rc;
  }
  if (!out_pExpression) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    return E_FAIL;
  }
  return rc;
}
