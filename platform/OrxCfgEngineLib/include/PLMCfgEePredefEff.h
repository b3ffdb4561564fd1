#pragma once
// PLMCfgEePredefEff: the named effectivity of a change or of a DWS entry.
//
// A change carries its publication status (0 UNPUBLISHED, 1 OFFICIALIZED,
// 2 REJECTED) and is "defined"; a DWS entry is made with the flag
// constructor, whose flag is the defined flag (DWS entries are made with 0).
// The views of an effectivity select the operations by these two answers
// (docs/engine.md). The handler type (0 TYPE_GLOBAL, 1 TYPE_IN_CONTEXT) is
// carried for the callers; it does not change what an operation means.
#include "PLMCfgEeEffectivity.h"

class PLMCfgEePredefEff : public PLMCfgEeEffectivity {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEePredefEff)
public:
  enum PublicationStatus { UNPUBLISHED = 0, OFFICIALIZED = 1, REJECTED = 2 };
  enum OperationHandlerType { TYPE_GLOBAL = 0, TYPE_IN_CONTEXT = 1 };

  PLMCfgEePredefEff(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid, PublicationStatus in_status,
                    OperationHandlerType in_type);
  PLMCfgEePredefEff(const PLMCfgInString& in_name, const unsigned char* in_guidBytes, PublicationStatus in_status,
                    OperationHandlerType in_type);
  // DWS form: in_defined is the defined flag; the status is UNPUBLISHED.
  PLMCfgEePredefEff(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid, unsigned char in_defined,
                    OperationHandlerType in_type);
  PLMCfgEePredefEff(const PLMCfgInString& in_name, const unsigned char* in_guidBytes, unsigned char in_defined,
                    OperationHandlerType in_type);
  ~PLMCfgEePredefEff() override;

  PublicationStatus getPublicationStatus() const { return m_status; }
  void setPublicationStatus(PublicationStatus in_status) { m_status = in_status; }
  OperationHandlerType getOperationHandlerType() const { return m_type; }
  int isDefined() const { return m_defined ? 1 : 0; }

  // "PLMCfgEePredefEff '<name>' <guid> status=<s> type=<t>[ defined][: <expression>]"
  PLMCfgInString toString() const override;

private:
  PublicationStatus m_status;
  OperationHandlerType m_type;
  bool m_defined;
};
