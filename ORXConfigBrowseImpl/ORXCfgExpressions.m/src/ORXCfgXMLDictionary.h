#pragma once
// ORXCfgXMLDictionary: the light expression transaction. It builds nothing
// in the engine; it carries one ORXCfgExpressionContext (model dictionaries
// as XML, change records) that the model XML services compute from
// expression data, XML texts of expressions and PLM identifiers. Its main
// interface is ORXICfgExpressionTransaction; it answers ORXICfgXMLData
// through TIEORXICfgXMLDataORXCfgXMLDictionary, and never
// ORXICfgModelerToEngineContext, which is how holders tell it from a
// modeler-to-engine context.
//
// Lifecycle: created with an empty context (one reference, its creator's)
// -> one Init fills the context (or answers S_FALSE and leaves it empty)
// -> GetContext copies it out, any number of times. The object modeler
// cannot create one by name: the expression-transaction factory does.
//
// Ownership: the context is held by value; Init and GetContext keep no
// reference to their arguments, and every interface obtained by a query is
// released before they return. After a failed Init the context holds what
// the model XML services left in it; the object is meant to be dropped.
//   ORXCfgXMLDictionary* dic = new ORXCfgXMLDictionary;   // count 1
//   if (FAILED(dic->Init(texts))) dic->Release();          // gone
#include "ORXCfgExpressionContext.h"
#include "ORXCfgModelerLists.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgXMLData.h"
#include "ORXImplementation.h"
#include "ORXListVal.h"
#include "ORXPLMID.h"
#include "ORXTie.h"

class ORXCfgDependenciesUID;
class ORXICfgChangeApplicability;
class ORXICfgConfiguration;

class ORXCfgXMLDictionary
    : public ORXImplementationBase<ORXCfgXMLDictionary, ORXICfgExpressionTransaction> {
public:
  static const ORXClassDescription& ClassDescription();

  ORXCfgXMLDictionary();

  // Each call is told to the memory-leak tracker before it counts.
  unsigned long AddRef() override;
  unsigned long Release() override;

  // Every Init stops at the first failure with its code (E_INVALIDARG for a
  // null configuration, E_FAIL for a null entry or a query that gives
  // nothing). S_FALSE means there was nothing to compute: the context is
  // left as it was.

  // The configuration's expression data with the dictionaries' identifiers
  // as the models' JSON text (see the identifiers' overload).
  HRESULT Init(const ORXListPtrORXICfgDictionary& in_dictionaries, ORXICfgConfiguration* in_pConfiguration);
  // One record for the change (its identifier as the impacting JSON text),
  // then one per filterable whose expression data answers exactly S_OK,
  // with the XML expressions. S_FALSE when there is no filterable and no
  // expression, or no expression and no record.
  HRESULT Init(const ORXListPtrORXICfgFilterable& in_filterables, const ORXListValORXUnicodeString& in_XMLExpressions,
               ORXICfgChangeApplicability* in_pChange);
  // As above without XML expressions.
  HRESULT Init(const ORXListPtrORXICfgFilterable& in_filterables, ORXICfgChangeApplicability* in_pChange);
  // One record: the configuration's expression data (S_FALSE from it goes
  // on with an empty record) and, for at least one identifier, the models'
  // JSON text.
  HRESULT Init(const ORXListValORXPLMID& in_ModelPLMIDs, ORXICfgConfiguration* in_pConfiguration);
  // The XML expressions alone.
  HRESULT Init(const ORXListValORXUnicodeString& in_XMLExpressions);
  // The one expression (even empty) and one record with the models' and the
  // change actions' JSON texts.
  HRESULT Init(const ORXUnicodeString& in_XMLExpression, const ORXCfgDependenciesUID& in_dependencies);

  // ORXICfgXMLData: replaces out_context with a copy of the carried context. S_OK.
  HRESULT GetContext(ORXCfgExpressionContext& out_context) const;

protected:
  ~ORXCfgXMLDictionary() override;

private:
  ORXCfgExpressionContext m_Context;  // empty until an Init fills it
};

class TIEORXICfgXMLDataORXCfgXMLDictionary : public ORXTieAdapter<ORXICfgXMLData, ORXCfgXMLDictionary> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  HRESULT GetContext(ORXCfgExpressionContext& out_context) const override { return Target()->GetContext(out_context); }
};

ORX_DECLARE_CREATE_BOA(ORXICfgExpressionTransaction, ORXCfgXMLDictionary)
ORX_DECLARE_CREATE_TIE(ORXICfgXMLData, ORXCfgXMLDictionary)
