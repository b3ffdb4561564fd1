// The operation stacks of an effectivity: the changes applied to it (cut,
// constrain, extend), in the order of the engine's stack, as the modeler's
// PLM entities, each with a flag that is TRUE for a cut. Read-only.
//
// Ownership (docs/engine.md): each query reads the engine expression of the
// object's own domain, deletes it before returning (its operation records go
// with it) and releases the context reference that the read handed out. The
// stacks the engine gives (its list, or the vectors of operation pointers)
// point into that expression and are never deleted here; the named
// effectivities the operations apply belong to the context. The caller's
// lists hold one reference per entity: emptying them on entry releases what
// they held, and every entity appended carries one reference, the caller's.
#include <memory>
#include <vector>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgTrace.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPLMEntity.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEePredefEff.h"

ORX_CFG_TRACE_CHANNEL_OF(ORXCfgEffectivityExpression)

namespace {

HRESULT Failed(HRESULT in_rc, const char* in_message) {
  ORX_CFG_TRACE_ERROR(in_message);
  return in_rc;
}

void ReleaseAll(std::vector<ORXListPtrORXICfgPLMEntity>& io_lists) {
  for (ORXListPtrORXICfgPLMEntity& list : io_lists) ORXCfgReleaseAll(list);
  io_lists.clear();
}

// One query's read of the object's own domain: the engine expression (deleted
// when the read goes) and the context it was read in (one reference, released
// after the expression is deleted).
class StackRead {
public:
  StackRead() = default;
  StackRead(const StackRead&) = delete;
  StackRead& operator=(const StackRead&) = delete;
  ~StackRead() {
    m_pExpression.reset();
    if (m_pContext) m_pContext->Release();
  }

  // GetEeExpression with no context and the object's own domain; the read
  // must give a context and an engine effectivity.
  HRESULT Read(const ORXCfgEffectivityExpression& in_effectivity) {
    PLMCfgEeExpression* pExpression = nullptr;
    const HRESULT rc = in_effectivity.GetEeExpression(m_pContext, pExpression, CfgDomain_Unset);
    m_pExpression.reset(pExpression);
    if (FAILED(rc)) return Failed(rc, "ERROR: GetEeExpression FAILED");
    if (!m_pContext) return Failed(E_FAIL, "ERROR: GetEeExpression returns a null pointer on ModelerToEngineContext");
    if (!m_pExpression) return Failed(E_FAIL, "ERROR: GetEeExpression returns a null pointer on EeExpression");
    m_pEffectivity = PLMCfgEeEffectivityExpression::cast(m_pExpression.get());
    if (!m_pEffectivity) return Failed(E_FAIL, "ERROR: Unable to convert EeExpression into EeEffectivityExpression");
    return S_OK;
  }
  const ORXICfgModelerToEngineContext& Context() const { return *m_pContext; }
  const PLMCfgEeEffectivityExpression& Effectivity() const { return *m_pEffectivity; }

private:
  ORXICfgModelerToEngineContext* m_pContext = nullptr;
  std::unique_ptr<PLMCfgEeExpression> m_pExpression;
  const PLMCfgEeEffectivityExpression* m_pEffectivity = nullptr;  // m_pExpression's
};

// Lists the operations of one stack that the view selects.
class OperationLister {
public:
  OperationLister(const ORXCfgEffectivityExpression& in_effectivity, const ORXICfgModelerToEngineContext& in_context,
                  ORXCfgEffectivityView in_view)
      : m_effectivity(in_effectivity), m_context(in_context), m_view(in_view) {}

  // Appends the entity of the element's change and its cut flag when the
  // view selects it; an input that is not a named effectivity is skipped.
  HRESULT Add(const PLMCfgInObject* in_element, ORXListPtrORXICfgPLMEntity& io_entities,
              ORXListValORXBoolean& io_isCut) const {
    const PLMCfgEeExpressionOperation* pOperation = PLMCfgEeExpressionOperation::cast(in_element);
    if (!pOperation)
      return Failed(E_FAIL, "ERROR: Retrieved element from operation stack isn't an EeExpressionOperation");
    const PLMCfgInObject* pInput = pOperation->getOperationInput();
    if (!pInput) return Failed(E_FAIL, "ERROR: Retrieved EeExpressionOperation has a null operation input");
    const PLMCfgEePredefEff* pChange = PLMCfgEePredefEff::cast(pInput);
    if (!pChange) return S_OK;
    bool selected = false;
    HRESULT rc = Selects(*pOperation, *pChange, selected);
    if (FAILED(rc) || !selected) return rc;
    IUnknown* pObject = nullptr;  // borrowed from the context
    rc = m_context.GetPCCObjectForEEObject(*pChange, pObject);
    if (FAILED(rc) || !pObject)
      return Failed(E_FAIL, "ERROR: Unable to retrieve EePredefEff into ModelerToEngineContext");
    ORXRefPtr<ORXICfgPLMEntity> pEntity;
    rc = pObject->QueryInterface(IID_ORXICfgPLMEntity, getter_AddRefs(pEntity));
    if (FAILED(rc) || !pEntity) return Failed(E_FAIL, "ERROR: Unable to convert retrieved object into CfgPLMEntity");
    io_entities.Append(pEntity.detach());
    io_isCut.Append(pOperation->getKind() == PLMCfgEeExpressionOperation::CUT ? TRUE : FALSE);
    return S_OK;
  }

private:
  // Outside a configuration domain every operation counts. In one, a
  // rejected operation is left out of the Current and Projected views; the
  // Current view keeps only the changes not yet published, the Projected
  // view only those not defined; other views keep everything.
  HRESULT Selects(const PLMCfgEeExpressionOperation& in_operation, const PLMCfgEePredefEff& in_change,
                  bool& out_selected) const {
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    const HRESULT rc = m_effectivity.GetDiversityDomain(domain);
    if (FAILED(rc)) return Failed(rc, "ERROR: GetDiversityDomain failed");
    const bool currentOrProjected = m_view == CfgEffectivityView_Current || m_view == CfgEffectivityView_Projected;
    if (ORXCfgBrowseServices::IsAConfigDomain(domain) != S_OK || !currentOrProjected) {
      out_selected = true;
    } else if (in_operation.isRejected()) {
      ORX_CFG_TRACE("The CA with rejected operations are ignored.");
      out_selected = false;
    } else if (m_view == CfgEffectivityView_Current) {
      out_selected = in_change.getPublicationStatus() == PLMCfgEePredefEff::UNPUBLISHED;
    } else {
      out_selected = !in_change.isDefined();
    }
    return S_OK;
  }

  const ORXCfgEffectivityExpression& m_effectivity;
  const ORXICfgModelerToEngineContext& m_context;
  const ORXCfgEffectivityView m_view;
};

}  // namespace

HRESULT ORXCfgEffectivityExpression::GetOrderedStackOfOperationHandlers(
    ORXCfgEffectivityView in_view, ORXListPtrORXICfgPLMEntity& out_listOperationHandlers,
    ORXListValORXBoolean& out_isCut) const {
  ORX_CFG_TRACE_METHOD();
  ORXCfgReleaseAll(out_listOperationHandlers);
  out_isCut.RemoveAll();
  HRESULT rc = S_OK;
  {
    StackRead read;
    if (SUCCEEDED(rc = read.Read(*this))) {
      const OperationLister lister(*this, read.Context(), in_view);
      if (const PLMCfgInList* pStack = read.Effectivity().getOperationStack()) {
        for (const PLMCfgInObject* pElement : *pStack)
          if (FAILED(rc = lister.Add(pElement, out_listOperationHandlers, out_isCut))) break;
      }
    }
  }
  if (SUCCEEDED(rc)) {
    ORX_CFG_TRACE_NUMBER("out_listOperationHandlers.Size ()", out_listOperationHandlers.Size());
    rc = out_listOperationHandlers.Size() > 0 ? S_OK : S_FALSE;
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::GetOrderedStackOfOperationHandlers(
    ORXCfgEffectivityView in_view, std::vector<ORXListPtrORXICfgPLMEntity>& out_operationHandlers,
    std::vector<ORXListValORXBoolean>& out_isCut) const {
  ORX_CFG_TRACE_METHOD();
  ReleaseAll(out_operationHandlers);
  out_isCut.clear();
  HRESULT rc = S_OK;
  std::size_t reported = 0;
  {
    StackRead read;
    std::vector<std::vector<PLMCfgEeExpressionOperation*>> stacks;  // point into the read expression
    if (SUCCEEDED(rc = read.Read(*this)) && FAILED(rc = read.Effectivity().getOperationStack(stacks)))
      Failed(rc, "ERROR: getOperationStack failed");
    reported = stacks.size();
    if (SUCCEEDED(rc)) {
      const OperationLister lister(*this, read.Context(), in_view);
      for (const std::vector<PLMCfgEeExpressionOperation*>& stack : stacks) {
        ORXCfgOwnedList<ORXICfgPLMEntity> entities;  // released with the stack when its walk fails
        ORXListValORXBoolean isCut;
        for (const PLMCfgEeExpressionOperation* pOperation : stack) {
          rc = pOperation ? lister.Add(pOperation, entities.list, isCut) : Failed(E_FAIL, "ERROR: pOp is a null pointer");
          if (FAILED(rc)) break;
        }
        if (FAILED(rc)) break;
        out_operationHandlers.push_back(entities.list);
        entities.list.RemoveAll();  // the references now belong to the caller's list
        out_isCut.push_back(isCut);
      }
    }
  }
  if (SUCCEEDED(rc)) rc = out_operationHandlers.size() != out_isCut.size() ? E_FAIL : reported > 0 ? S_OK : S_FALSE;
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView in_view,
                                                                     ORXListPtrORXICfgPLMEntity& out_appliedChanges,
                                                                     ORXListValORXBoolean& out_isCut) const {
  ORX_CFG_TRACE_METHOD();
  const ORXICfgEffectivityExpression& self = *this;  // through the interface
  const HRESULT rc = self.GetOrderedStackOfOperationHandlers(in_view, out_appliedChanges, out_isCut);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}
