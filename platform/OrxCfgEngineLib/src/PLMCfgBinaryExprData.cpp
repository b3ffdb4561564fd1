/*
 * Keeps the dependency lists of a binary expression next to its bytes and merges those lists into
 * one without repeats. The add methods append to one list each; createVolatileCriteriaList then
 * ties the data to a context and builds the merged list, which PLMCfgBinaryExprParser looks at
 * when it decides whether references can be resolved. The merged list is a snapshot, so an object
 * added later is missing from it until createVolatileCriteriaList runs again.
 */
#include "PLMCfgBinaryExprData.h"

#include <new>
#include <string>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgInPointerTable.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgBinaryExprData, PLMCfgInObject)

PLMCfgBinaryExprData::PLMCfgBinaryExprData()
    : m_criteriaModels(PLMCfgEeDicoObject::sType(), PLMCfgEeModelDico::sType()),
      m_inheritedEffs(PLMCfgEeBasicEff::sType()),
      m_inheritedEffModels(PLMCfgEeDicoObject::sType(), PLMCfgEeModelDico::sType()) {}

// The bytes belong to this object: a buffer stored in m_pBinaryExpression must not be deleted by
// anyone else.
PLMCfgBinaryExprData::~PLMCfgBinaryExprData() {
  delete m_pBinaryExpression;
  m_pBinaryExpression = nullptr;
}

HRESULT PLMCfgBinaryExprData::addExprCriteria(PLMCfgInObject& in_object) { return m_criteria.PutBack(&in_object); }
HRESULT PLMCfgBinaryExprData::addExprCriteriaRule(PLMCfgInObject& in_object) { return m_criteriaRule.PutBack(&in_object); }
HRESULT PLMCfgBinaryExprData::addExprCriteriaDefault(PLMCfgInObject& in_object) { return m_criteriaDefault.PutBack(&in_object); }
HRESULT PLMCfgBinaryExprData::addExprCriteriaDismissed(PLMCfgInObject& in_object) {
  return m_criteriaDismissed.PutBack(&in_object);
}
HRESULT PLMCfgBinaryExprData::addExprCriteriaIncompatible(PLMCfgInObject& in_object) {
  return m_criteriaIncompatible.PutBack(&in_object);
}
HRESULT PLMCfgBinaryExprData::addExprImpactingCriteria(PLMCfgInObject& in_object) {
  return m_impactingCriteria.PutBack(&in_object);
}
HRESULT PLMCfgBinaryExprData::addCriteriaEeModel(PLMCfgInObject& in_object) { return m_criteriaModels.PutBack(&in_object); }
HRESULT PLMCfgBinaryExprData::addInheritedEffectivity(PLMCfgInObject& in_object) { return m_inheritedEffs.PutBack(&in_object); }
HRESULT PLMCfgBinaryExprData::addInheritedEffectivityModel(PLMCfgInObject& in_object) {
  return m_inheritedEffModels.PutBack(&in_object);
}

// Keeps the address of in_context, not a copy, so the context must outlive its use through this
// data. A failure can leave the context set and the merged list partly filled.
HRESULT PLMCfgBinaryExprData::createVolatileCriteriaList(const PLMCfgEeExpressionContext& in_context) {
  m_pContext = &in_context;
  m_volatileCriteria.Clear();
  const PLMCfgInList* lists[] = {&m_criteria,        &m_criteriaRule,      &m_criteriaDefault,
                                 &m_criteriaDismissed, &m_criteriaIncompatible, &m_impactingCriteria,
                                 &m_criteriaModels,  &m_inheritedEffs,     &m_inheritedEffModels};
  // Holds the addresses merged so far. An object found in both the criteria and the impacting
  // criteria enters the merged list once, at its first place in the order of the lists array.
  PLMCfgInPointerTable<char> seen;
  try {
    size_t count = 0;
    // The sum of the lengths is an upper bound, reached when the lists share nothing: lengths 3
    // and 2 with one shared object reserve 5 places and fill 4.
    for (const PLMCfgInList* list : lists) count += static_cast<size_t>(list->GetLength());
    m_volatileCriteria.Reserve(count);
    seen.Reserve(count);
    for (const PLMCfgInList* list : lists) {
      for (PLMCfgInObject* object : *list) {
        if (seen.Insert(object)) {
          HRESULT hr = m_volatileCriteria.PutBack(object);
          if (FAILED(hr)) return hr;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

PLMCfgInString PLMCfgBinaryExprData::toString() const {
  std::string text = "PLMCfgBinaryExprData dependenciesType=" + std::to_string(m_dependenciesType);
  text += " binary=";
  // A missing buffer prints as "none" and an empty one as "0 bytes", so the two states can be told
  // apart in the text.
  text += m_pBinaryExpression ? std::to_string(m_pBinaryExpression->GetSize()) + " bytes" : std::string("none");
  struct Named {
    const char* name;
    const PLMCfgInList* list;
  } lists[] = {{"criteria", &m_criteria},
               {"rule criteria", &m_criteriaRule},
               {"default criteria", &m_criteriaDefault},
               {"dismissed criteria", &m_criteriaDismissed},
               {"incompatible criteria", &m_criteriaIncompatible},
               {"impacting criteria", &m_impactingCriteria},
               {"criteria models", &m_criteriaModels},
               {"inherited effectivities", &m_inheritedEffs},
               {"inherited effectivity models", &m_inheritedEffModels}};
  for (const Named& n : lists) {
    // Empty lists get no line, so a list name missing from the text means that the list holds
    // nothing.
    if (n.list->IsEmpty()) continue;
    text += "\n";
    text += n.name;
    text += ": ";
    text += n.list->toString().str();
  }
  return PLMCfgInString(text);
}
