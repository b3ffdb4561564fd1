#pragma once
// ORXCfgEeExpressionModelerContextImpl: the modeler's answers to the XML
// layer's call-backs (PLMCfgXMLV2IModelerContext) for the engine objects of
// one modeler-to-engine context. An engine object is mapped back to its
// modeler object through the owner's GetPCCObjectForEEObject, or its
// component is found in the session from its PLM identifier; the answer is
// read from the modeler object's attributes and interfaces. Nothing is cached.
//
// Ownership: a plain engine object, not reference-counted. Its owner builds
// it at the first GetModelerContextForEeEngine, hands the same object out on
// every later call and deletes it when the owner is destroyed; the object
// keeps only a borrowed pointer to its owner and never outlives it.
//   ORXCfgEeExpressionModelerContextImpl* p = nullptr;
//   ORXCfgEeExpressionModelerContextImpl::BuildEeModelerContext(*this, p);  // in the owner
//   delete p;                                                              // in the owner's destructor
//
// Every operation writes its answer last, after all its checks passed: a
// failure leaves the answer (or the integer of the order) as it was, with the
// trace's error pair. Every interface reference taken is released before
// the operation returns. GetModelMarketingName, GetManufacturingPlanRevision,
// GetManufacturingPlanDisplayName and GetFeatureRevision answer E_NOTIMPL
// at once, without trace.
#include "ORXICfgModelerToEngineContext.h"
#include "ORXRefPtr.h"
#include "ORXResult.h"
#include "PLMCfgXMLV2IModelerContext.h"

class ORXICfgConfigurationFeatureUsage;
class ORXIPLMComponent;
class ORXPLMID;

class ORXCfgEeExpressionModelerContextImpl : public PLMCfgXMLV2IModelerContext {
  PLMCFGIN_DECLARE_TYPE(ORXCfgEeExpressionModelerContextImpl)
public:
  // A new object answering for in_owner's pairs (not owned, no reference
  // taken) in io_pContext. S_OK; E_OUTOFMEMORY with io_pContext untouched.
  static HRESULT BuildEeModelerContext(const ORXICfgModelerToEngineContext& in_owner,
                                       ORXCfgEeExpressionModelerContextImpl*& io_pContext);

  ~ORXCfgEeExpressionModelerContextImpl() override;

  // S_OK, answer untouched.
  HRESULT GetDescription(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  // The PLM identifier text of the paired modeler object. E_FAIL for an
  // unpaired object; the owner's, GetPLMID's or the conversion's failure.
  HRESULT GetPLMID(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  // Attribute "name" of the session component with that identifier, else its
  // A_PLM_ExternalID attribute; for a component without attribute access
  // (E_NOINTERFACE) the A_PLM_ExternalID value of its instance.
  HRESULT GetNameForPLMID(const PLMCfgInString& in_plmid, PLMCfgInString& out_answer) const override;
  // Attribute "Display Name" of the object's session component (read twice at most).
  HRESULT GetDisplayName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetModelMarketingName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  // Attribute "CurrentState" of the object's session component (read twice at most).
  HRESULT GetModelCurrentState(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  // Revision, marketing name, current state of the product state behind
  // the object's session object; a failing read fails the operation.
  HRESULT GetProductStateRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetProductStateMarketingName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetProductStateCurrentState(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetManufacturingPlanRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetManufacturingPlanDisplayName(const PLMCfgInObject& in_object,
                                          PLMCfgInString& out_answer) const override;
  // Attribute "CurrentState" of the object's session component (read twice at most).
  HRESULT GetManufacturingPlanCurrentState(const PLMCfgInObject& in_object,
                                           PLMCfgInString& out_answer) const override;
  // The sequence order of the option's only usage. E_FAIL for an object
  // that is no option, and for an option with no usage or several (an
  // option shared by models has no single order).
  HRESULT GetOptionSequenceOrder(const PLMCfgInObject& in_object, PLMCfgInIntHolder& out_order) const override;
  // The sequence order of the feature's first usage, whichever model its
  // product state belongs to; S_OK with the order untouched for a feature
  // without usage. E_FAIL for an object that is no feature.
  HRESULT GetFeatureSequenceOrder(const PLMCfgInObject& in_object, PLMCfgInString& in_modelName,
                                  PLMCfgInIntHolder& out_order) const override;
  HRESULT GetFeatureRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;

private:
  explicit ORXCfgEeExpressionModelerContextImpl(const ORXICfgModelerToEngineContext& in_owner);

  // The session component of in_id (null on failure).
  HRESULT SearchComponent(const ORXPLMID& in_id, ORXRefPtr<ORXIPLMComponent>& out_pComponent) const;
  // The object's PLM identifier (its own GetPLMID, then the text converted back).
  HRESULT ObjectPLMID(const PLMCfgInObject& in_object, ORXPLMID& out_id) const;
  // The session component of the object's PLM identifier (null on failure).
  HRESULT ObjectComponent(const PLMCfgInObject& in_object, ORXRefPtr<ORXIPLMComponent>& out_pComponent) const;
  // The component's attribute in_name, read a second time when the first read fails.
  HRESULT ReadComponentAttribute(const PLMCfgInObject& in_object, const char* in_name, bool in_traceCurrentState,
                                 PLMCfgInString& out_answer) const;
  // One text of the product state behind the object: 0 revision, 1
  // marketing name, 2 current state.
  HRESULT ReadProductStateText(const PLMCfgInObject& in_object, int in_what, PLMCfgInString& out_answer) const;
  // Whether the usage's product state belongs to the model named in_modelName:
  // S_OK when it does, E_FAIL (no line) when the names differ, the failure
  // with its error line when the usage lacks a part. A check that only traces.
  HRESULT MatchFeatureUsageModel(const ORXICfgConfigurationFeatureUsage* ipFeatureUsage,
                                 const PLMCfgInString& in_modelName) const;

  const ORXICfgModelerToEngineContext* m_pOwnerContext;  // not owned, no reference
};
