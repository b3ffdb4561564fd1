#pragma once
// PLMCfgXMLV2IModelerContext: what the XML layer asks of the modeler while it
// reads or writes expression XML — what only the modeler knows about the
// engine objects it meets: PLM identifiers, the name behind an identifier,
// display names, states, revisions and sequence orders.
//
// An engine object (not reference-counted). The XML layer borrows the
// context for one call and never deletes it; its maker deletes it.
// Every operation is const and returns an HRESULT; on failure the answer is
// left as it was and the XML layer either goes on without the answer (for
// the optional attributes it writes) or fails the call with that code (for a
// PLM identifier it was told to write, see ORXCfgXMLExprParser).
#include "ORXResult.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInObject.h"
#include "PLMCfgInString.h"

class PLMCfgXMLV2IModelerContext : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgXMLV2IModelerContext)
public:
  PLMCfgXMLV2IModelerContext() = default;
  ~PLMCfgXMLV2IModelerContext() override;

  virtual HRESULT GetDescription(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetPLMID(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetNameForPLMID(const PLMCfgInString& in_plmid, PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetDisplayName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetModelMarketingName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetModelCurrentState(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetProductStateRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetProductStateMarketingName(const PLMCfgInObject& in_object,
                                               PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetProductStateCurrentState(const PLMCfgInObject& in_object,
                                              PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetManufacturingPlanRevision(const PLMCfgInObject& in_object,
                                               PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetManufacturingPlanDisplayName(const PLMCfgInObject& in_object,
                                                  PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetManufacturingPlanCurrentState(const PLMCfgInObject& in_object,
                                                   PLMCfgInString& out_answer) const = 0;
  virtual HRESULT GetOptionSequenceOrder(const PLMCfgInObject& in_object, PLMCfgInIntHolder& out_order) const = 0;
  virtual HRESULT GetFeatureSequenceOrder(const PLMCfgInObject& in_object, PLMCfgInString& out_modelName,
                                          PLMCfgInIntHolder& out_order) const = 0;
  virtual HRESULT GetFeatureRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const = 0;
};
