#pragma once
// ORXCfgModelXMLServices: an expression context (ORXCfgExpressionContext)
// made from the modeler objects loaded in the session, for the code that
// works on records (the kernel services' BuildEngineExpressionContext).
//
// The models and changes are found from the records and the XML texts:
//   - a record's m_expressionCriteriaDictionaries entry is a model's UUID
//     text or a JSON list of model identifiers (ORXCfgModelerServices::
//     BuildJsonList); a m_expressionImpactingCriteria entry that is a JSON
//     list names changes, a UUID text of a session change names it too (other
//     UUID texts are criteria and are skipped);
//   - an XML text names models by its HolderName attributes and changes by
//     its Change elements and Change attributes.
// Each model is written as one model dictionary in the XML dialect
// (docs/xml-dialect.md): Id attributes are the GUIDs that
// ORXCfgBasicInfraServices derives from the PLM identifiers (features: the
// logical one), product states and plans as serial or tree series after the
// branching switch. Each change becomes a change record: its name, its
// description, its GUID text, its applicability's stored form and status.
// See docs/modeler.md.
#include "ORXListVal.h"
#include "ORXResult.h"

class ORXCfgExpressionContext;
class ORXListValORXCfgExpressionData;

class ORXCfgModelXMLServices {
public:
  ORXCfgModelXMLServices() = delete;

  // S_OK with io_context replaced by the models' dictionaries and the
  // changes' records, each once, in the order first named. E_MODEL_NOT_FOUND
  // for a model that the session does not hold, E_FAIL for a change, the
  // failure of the session search (no session) or of the writer; io_context
  // is then left as it was.
  static HRESULT GetExpressionContext(const ORXListValORXCfgExpressionData& in_records,
                                      const ORXListValORXUnicodeString& in_XMLExpressions,
                                      ORXCfgExpressionContext& io_context);
  static HRESULT GetExpressionContext(const ORXListValORXUnicodeString& in_XMLExpressions,
                                      ORXCfgExpressionContext& io_context);
};
