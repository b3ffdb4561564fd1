// ORXCfgExpressionHelper: which kinds of configuration criteria a compiled
// binary uses, read from the platform's classification of its criteria.
#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgConstantsConversion.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgInfraExpressionToolbox.h"
#include "ORXPLMID.h"
#include "PLMCfgEVCClassification.h"
#include "PLMCfgInGuid.h"

namespace {

typedef ORXCfgInfraExpressionToolbox Toolbox;

// The engine series of the evolution kinds 21, 22 and 23.
int EvolutionSeries(int in_kind) {
  // The default branch answers 13 for every other kind, so it is right only for the three
  // evolution kinds. SharedAnswer is the caller and passes just those, which leaves 13 for
  // CfgCriteria_Evolution_Unit.
  switch (in_kind) {
    case CfgCriteria_Evolution_ProductState:
      return 12;
    case CfgCriteria_Evolution_ManufPlan:
      return 14;
    default:
      return 13;
  }
}

// The answers that every domain reads from one classification.
bool SharedAnswer(const PLMCfgEVCClassification& in_classification, int in_kind, bool& out_answer) {
  // Returns false and leaves out_answer untouched for a kind without a case here.
  // HasConfigCriteria ignores the return value and presets its answer to false, so a kind nobody
  // knows is reported as FALSE, not as an error. The two date kinds have no case because their
  // answer depends on the context and the domain.
  switch (in_kind) {
    case CfgCriteria_Variant:
    case CfgCriteria_Variant_ConfigFeature:
      out_answer = in_classification.isVariant();
      return true;
    case CfgCriteria_Boolean:
      out_answer = in_classification.isBoolean();
      return true;
    case CfgCriteria_Boolean_True:
      out_answer = in_classification.isTrue();
      return true;
    case CfgCriteria_Boolean_False:
      out_answer = in_classification.isFalse();
      return true;
    case CfgCriteria_Evolution_ProductState:
    case CfgCriteria_Evolution_ManufPlan:
    case CfgCriteria_Evolution_Unit:
      out_answer = in_classification.isEvolutionType(EvolutionSeries(in_kind));
      return true;
    case CfgCriteria_Evolution_Milestone:
      out_answer = in_classification.isMilestone();
      return true;
    default:
      return false;
  }
}

}  // namespace

// Gives one boolean per requested kind, at the same position as the kind. Configuration domains
// are answered from a classification over all contexts, or over one model when in_model_id is
// given; other domains are answered from the global context alone. A failed read inside the loop
// returns at once and leaves the list partly filled, so the answers count only when the call
// succeeds.
HRESULT ORXCfgExpressionHelper::HasConfigCriteria(const ORXBinary& in_compiledBinary, const ORXRawCollint& in_list_int,
                                                  ORXListValORXBoolean& out_list_bool, ORXCfgDiversityDomain in_domain,
                                                  ORXCfgEffectivityView in_view, const ORXPLMID* in_model_id) {
  PLMCfgEVCClassification global(0);
  PLMCfgEVCClassification main(0);
  PLMCfgEVCClassification model(0);
  // Tested before the output is emptied, so this refusal leaves the caller's list as it was, while
  // the later failures leave it emptied or partial.
  if (in_list_int.Size() == 0) {
    ORX_CFG_TRACE_ERROR("ERROR: in_list_int empty");
    return E_INVALIDARG;
  }
  out_list_bool.RemoveAll();

  // Binds the binary, the domain and the view, so that the reads below differ only in their
  // context and in the object they fill.
  const auto fill = [&](Toolbox::ORXCfgContextSelection in_context, PLMCfgEVCClassification& io_classification) {
    return Toolbox::GetClassificationFromEvalObject(in_compiledBinary, in_context, io_classification,
                                                    ORXCfgConstantsConversion::DiversityDomain(in_domain),
                                                    ORXCfgConstantsConversion::ApplyingView(in_view));
  };
  HRESULT rc = S_OK;

  if (ORXCfgBrowseServices::IsAConfigDomain(in_domain) == S_OK) {
    if (in_model_id) {
      // The identifier is turned into the engine's GUID form to pick one model. The result lands
      // in main, as in the branch without a model, so the loop below serves both.
      unsigned char bytes[PLMCfgInGuid::Size] = {0};
      ORXCfgBasicInfraServices::GenerateUuidFromPLMID(*in_model_id, false, bytes);
      PLMCfgInGuid guid;
      guid.setArray(bytes);
      rc = Toolbox::GetClassificationFromEvalObject(in_compiledBinary, guid, main,
                                                    ORXCfgConstantsConversion::DiversityDomain(in_domain),
                                                    ORXCfgConstantsConversion::ApplyingView(in_view));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetClassificationFromEvalObject (with in_model_id) failed");
        return rc;
      }
    } else {
      rc = fill(Toolbox::Context_All, main);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetClassificationFromEvalObject (with context ALL) failed");
        return rc;
      }
    }
    for (int pos = 1; pos <= in_list_int.Size(); ++pos) {
      // The slot is appended first because Replace needs an existing position; it stays FALSE if a
      // read fails before the answer is known.
      out_list_bool.Append(FALSE);
      const int kind = in_list_int[pos];
      bool answer = false;
      if (kind == CfgCriteria_Evolution_GlobalDate) {
        // A global date: the all-contexts classification has a date and the global context has one.
        if (main.isDate() && !in_model_id) {
          // The same object serves each global date in the list, so it is cleared before it is
          // filled again.
          global.clear();
          rc = fill(Toolbox::Context_Global, global);
          if (FAILED(rc)) {
            ORX_CFG_TRACE_ERROR("ERROR: GetClassificationFromEvalObject (with context global) failed");
            return rc;
          }
          answer = global.isDate();
        }
      } else if (kind == CfgCriteria_Evolution_ContextualDate) {
        // A contextual date: with a model identifier, the model's own date.
        if (main.isDate() && !in_model_id) {
          model.clear();
          rc = fill(Toolbox::Context_Model, model);
          if (FAILED(rc)) {
            ORX_CFG_TRACE_ERROR("ERROR: GetClassificationFromEvalObject (with context model) failed");
            return rc;
          }
          answer = model.isDate();
        } else {
          // Reached with a model identifier, where main is that model's own classification, or
          // when main has no date, where the answer is false without another read.
          answer = main.isDate();
        }
      } else {
        SharedAnswer(main, kind, answer);
      }
      out_list_bool.Replace(pos, answer ? TRUE : FALSE);
    }
    return rc;
  }

  // Only configuration domains can be narrowed to one model, so an identifier is refused here
  // rather than ignored.
  if (in_model_id) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXPLMID define, but not ConfigChange domain");
    return E_INVALIDARG;
  }
  // One read is enough here, since no answer in this branch depends on another context.
  global.clear();
  rc = fill(Toolbox::Context_Global, global);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetClassificationFromEvalObject (with context global) failed");
    return rc;
  }
  for (int pos = 1; pos <= in_list_int.Size(); ++pos) {
    out_list_bool.Append(FALSE);
    const int kind = in_list_int[pos];
    bool answer = false;
    // A contextual date matches neither branch and stays false. For the kinds global date,
    // contextual date and boolean, a binary whose global context has a date but is not boolean
    // gives TRUE, FALSE, FALSE.
    if (kind == CfgCriteria_Evolution_GlobalDate)
      answer = global.isDate();
    else if (kind != CfgCriteria_Evolution_ContextualDate)
      SharedAnswer(global, kind, answer);
    out_list_bool.Replace(pos, answer ? TRUE : FALSE);
  }
  return rc;
}
