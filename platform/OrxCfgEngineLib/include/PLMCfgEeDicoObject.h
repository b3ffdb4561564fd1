#pragma once
// PLMCfgEeDicoObject: the base of every dictionary object of the engine
// (models, features and options, series and their revisions or elements,
// milestone tracks and milestones, named effectivities): a name and a GUID.
//
// Ownership of dictionary objects, stated once for all of them:
//   - a PLMCfgEeExpressionContext owns the model dictionaries, the feature
//     variables and the named effectivities that its adders accepted;
//   - a model dictionary owns its series variables and milestone tracks, and,
//     while it is in no context, the feature variables attached to it
//     (AddModelDico hands those to the context with the dictionary);
//   - a variable owns its options / revisions / elements / milestones.
// Every other pointer between them (a model's features, an option's variable,
// an element's parent) is a reference. A dictionary object that belongs to a
// context knows it (GetContext()), so that what is added to it later is
// registered there and can be found by GUID.
#include <vector>

#include "ORXResult.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInObject.h"
#include "PLMCfgInString.h"

class PLMCfgEeExpressionContext;

class PLMCfgEeDicoObject : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeDicoObject)
public:
  PLMCfgEeDicoObject(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  PLMCfgEeDicoObject(const PLMCfgEeDicoObject&) = delete;
  PLMCfgEeDicoObject& operator=(const PLMCfgEeDicoObject&) = delete;
  ~PLMCfgEeDicoObject() override;

  const PLMCfgInString& getName() const { return m_name; }
  const PLMCfgInGuid& getGuid() const { return m_guid; }
  // The context that holds this object (directly or through its owner), or null.
  PLMCfgEeExpressionContext* GetContext() const { return m_context; }

  // "<type name> '<name>' <guid>"
  PLMCfgInString toString() const override;

protected:
  // For the adders of subclasses: E_INVALIDARG when in_guid is not valuated or
  // is already held by the context of this object (S_OK without a context).
  HRESULT CheckGuidIsFree(const PLMCfgInGuid& in_guid) const;
  // Registers a newly made sub-object in the context of this object, if any.
  void RegisterInContext(PLMCfgEeDicoObject& in_object) const;
  // Appends the dictionary objects that this object owns directly (none by default).
  virtual void GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const;

private:
  friend class PLMCfgEeExpressionContext;
  PLMCfgInString m_name;
  PLMCfgInGuid m_guid;
  friend class PLMCfgEeModelDico;
  PLMCfgEeExpressionContext* m_context = nullptr;  // set by the context when it takes the object over
  const PLMCfgEeDicoObject* m_holder = nullptr;    // the dictionary in no context that owns this feature, if any
};
