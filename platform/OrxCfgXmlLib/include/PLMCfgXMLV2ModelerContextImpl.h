#pragma once
// PLMCfgXMLV2ModelerContextImpl: the engine's default modeler context, for
// code that works without modeler objects (the kernel services).
//
// It answers from what it was told: ORXCfgXMLModelDicoParser records, for
// each dictionary object whose XML element carries them, its "PLMID",
// "Description", "DisplayName", "MarketingName", "CurrentState" and
// "SequenceOrder" attributes (and a product state's "Revision"). An object or
// a question it holds nothing for answers E_FAIL with the answer untouched;
// GetDescription answers S_OK, leaving the answer untouched when it has none.
//
// Keys: a dictionary object (PLMCfgEeDicoObject) is known by its GUID, so
// that the facts also hold for the equal object that an engine context keeps
// when it is given a duplicate; any other object by its address. Objects are
// never touched or deleted by the context. The maker deletes the context,
// normally together with the engine context whose objects it names.
#include <functional>
#include <map>
#include <string>

#include "PLMCfgXMLV2IModelerContext.h"

class PLMCfgXMLV2ModelerContextImpl : public PLMCfgXMLV2IModelerContext {
  PLMCFGIN_DECLARE_TYPE(PLMCfgXMLV2ModelerContextImpl)
public:
  // Names of the facts the context can hold for an object.
  static const char* const PLMID;
  static const char* const Description;
  static const char* const DisplayName;
  static const char* const MarketingName;
  static const char* const CurrentState;
  static const char* const Revision;
  static const char* const SequenceOrder;

  PLMCfgXMLV2ModelerContextImpl();
  ~PLMCfgXMLV2ModelerContextImpl() override;

  // Records one fact about in_object (replacing an earlier one); a PLMID
  // also makes the object's in_name the answer of GetNameForPLMID.
  // The value is taken over (pass an rvalue to hand it over without a copy).
  void SetFact(const PLMCfgInObject* in_object, const char* in_fact, std::string in_value);
  void SetName(const PLMCfgInObject* in_object, std::string in_name);
  // The fact, or null when none is held.
  const std::string* GetFact(const PLMCfgInObject* in_object, const char* in_fact) const;

  HRESULT GetDescription(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetPLMID(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetNameForPLMID(const PLMCfgInString& in_plmid, PLMCfgInString& out_answer) const override;
  HRESULT GetDisplayName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetModelMarketingName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetModelCurrentState(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetProductStateRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetProductStateMarketingName(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetProductStateCurrentState(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetManufacturingPlanRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;
  HRESULT GetManufacturingPlanDisplayName(const PLMCfgInObject& in_object,
                                          PLMCfgInString& out_answer) const override;
  HRESULT GetManufacturingPlanCurrentState(const PLMCfgInObject& in_object,
                                           PLMCfgInString& out_answer) const override;
  HRESULT GetOptionSequenceOrder(const PLMCfgInObject& in_object, PLMCfgInIntHolder& out_order) const override;
  HRESULT GetFeatureSequenceOrder(const PLMCfgInObject& in_object, PLMCfgInString& out_modelName,
                                  PLMCfgInIntHolder& out_order) const override;
  HRESULT GetFeatureRevision(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const override;

private:
  HRESULT Answer(const PLMCfgInObject& in_object, const char* in_fact, PLMCfgInString& out_answer) const;
  HRESULT Order(const PLMCfgInObject& in_object, PLMCfgInIntHolder& out_order) const;

  // The key of an object: "g" and its GUID's bytes, or "p" and its address.
  // WriteKey writes it in out_key (kKeyBytes at most) and returns its length,
  // so that look-ups allocate nothing.
  static constexpr size_t kKeyBytes = 17;
  static size_t WriteKey(const PLMCfgInObject* in_object, char* out_key);
  static std::string KeyOf(const PLMCfgInObject* in_object);

  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_facts;  // by KeyOf
  std::map<std::string, std::string> m_byPLMID;                                                // PLMID -> KeyOf
  std::map<std::string, std::string> m_names;                                                  // KeyOf -> name
};
