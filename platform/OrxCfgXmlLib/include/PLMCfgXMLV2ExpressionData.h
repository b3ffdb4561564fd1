#pragma once
// PLMCfgXMLV2ExpressionData: the engine objects that an expression text may
// name besides the objects of the engine expression context, or that a
// written text names.
//   - GetPLMEntities(): PLM entities (options, features, product states, …);
//     when writing, the writer appends every dictionary object that the text
//     names, once each, in the order of first appearance;
//   - GetFilterables(): effectivities of filterables (PLMCfgEeBasicEff); when
//     reading, an inherited effectivity is looked up here by name first; when
//     writing, the writer appends each one that the text names;
//   - the model: when reading, the model that a feature or milestone track
//     outside any Context element is looked up in first, and the model of a
//     filter whose text has no Context (none: the names are looked up in
//     every model of the context).
// The record refers to these objects and owns none of them. Its maker
// deletes it; the default constructor makes it empty.
//
//   PLMCfgXMLV2ExpressionData data;            // the caller's
//   data.GetFilterables().PutBack(pBasicEff);  // still the context's object
#include "PLMCfgInList.h"

class PLMCfgEeModelDico;

class PLMCfgXMLV2ExpressionData {
public:
  PLMCfgXMLV2ExpressionData();
  ~PLMCfgXMLV2ExpressionData();
  PLMCfgXMLV2ExpressionData(const PLMCfgXMLV2ExpressionData&) = delete;
  PLMCfgXMLV2ExpressionData& operator=(const PLMCfgXMLV2ExpressionData&) = delete;

  PLMCfgInList& GetPLMEntities() { return m_plmEntities; }
  const PLMCfgInList& GetPLMEntities() const { return m_plmEntities; }
  PLMCfgInList& GetFilterables() { return m_filterables; }
  const PLMCfgInList& GetFilterables() const { return m_filterables; }

  PLMCfgEeModelDico* GetModelDico() const { return m_pModelDico; }
  void SetModelDico(PLMCfgEeModelDico* in_pModelDico) { m_pModelDico = in_pModelDico; }

private:
  PLMCfgInList m_plmEntities;     // first list: engine objects of PLM entities, not owned
  PLMCfgInList m_filterables;     // second list: engine objects of filterables, not owned
  PLMCfgEeModelDico* m_pModelDico = nullptr;  // not owned
};
