// libFuzzer target for reading binary expressions.
//
// Input: one mode byte, then the bytes. With an odd mode byte the bytes'
// header is resealed (body length and checksum recomputed), so that the
// fuzzer reaches the object table and the expression records and not only
// the checksum. Every read must either succeed or fail cleanly; what reads
// must write back to bytes that read to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"

namespace {

// Builds a fixed GUID in which only the last byte varies: Guid(10) ends in 0x0a, Guid(41) in 0x29.
// A tag must therefore be used for one object only within the context, and changing a tag changes
// the identity that stored expressions refer to.
PLMCfgInGuid Guid(unsigned char tag) {
  unsigned char bytes[16] = {0x5a, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bytes[15] = tag;
  return PLMCfgInGuid(bytes);
}

// The objects of the seed corpus (the same GUIDs as the unit tests' context).
PLMCfgEeExpressionContext* BuildContext() {
  auto* ctx = new PLMCfgEeExpressionContext();
  PLMCfgEeModelDico* bike = new PLMCfgEeModelDico(PLMCfgInString("Bike"), Guid(1));
  ctx->AddModelDico(bike, 1);
  PLMCfgEeModelDico* trike = new PLMCfgEeModelDico(PLMCfgInString("Trike"), Guid(2));
  ctx->AddModelDico(trike, 1);
  PLMCfgEeDicoObject* color = new PLMCfgEeSelectionVar(PLMCfgInString("Color"), Guid(10));
  // The same variable object is attached to both models, so its two options are added once, on the
  // variable, and not once per model.
  ctx->AddConfigFeature(color, *bike);
  ctx->AddConfigFeature(color, *trike);
  ctx->AddConfigFeatureOption(PLMCfgInString("Red"), Guid(11), *color);
  ctx->AddConfigFeatureOption(PLMCfgInString("Blue"), Guid(12), *color);
  PLMCfgEeDicoObject* pack = new PLMCfgEeCategory(PLMCfgInString("Pack"), Guid(20));
  ctx->AddConfigFeature(pack, *bike);
  ctx->AddConfigFeatureOption(PLMCfgInString("Sport"), Guid(21), *pack);
  ctx->AddConfigFeatureOption(PLMCfgInString("Comfort"), Guid(22), *pack);
  bike->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
  bike->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT);
  ctx->AddRevision(*bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(30), PLMCfgInString("PS"), PLMCfgInString("A"), 0);
  ctx->AddRevision(*bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(31), PLMCfgInString("PS"), PLMCfgInString("B"), 1);
  // The tree series is enabled first because the variable fetched for 19 below is dereferenced
  // without a check.
  trike->enableEvolutionTreeSeries(19, 0);
  ctx->AddRevision(*trike, 19, nullptr, Guid(40), PLMCfgInString("MP"), PLMCfgInString("1"), PLMCfgInTreeEvalIndex({1}), 0);
  // The root has to be added before it can be looked up by its index {1}; it is then passed along
  // with the child, whose index {1, 1} extends that of the root.
  PLMCfgEeTreeSeriesElement* plan1 = nullptr;
  trike->getTreeSeriesVariable(19)->getElement(PLMCfgInTreeEvalIndex({1}), plan1);
  ctx->AddRevision(*trike, 19, plan1, Guid(41), PLMCfgInString("MP"), PLMCfgInString("1.1"), PLMCfgInTreeEvalIndex({1, 1}), 0);
  ctx->AddMilestonesTrack(*bike, Guid(50), PLMCfgInString("Track"), PLMCfgInString("Design"), 0);
  PLMCfgEeMilestonesVar* track = nullptr;
  bike->getMilestonesTrack(Guid(50), track);
  ctx->AddMilestone(*track, Guid(51), PLMCfgInString("M1"), PLMCfgInTreeEvalIndex({1}), nullptr, nullptr);
  // M2 is added with a pointer to M1, so M1 must already be on the track and is fetched back by
  // name first.
  PLMCfgEeMilestone* m1 = nullptr;
  ctx->RetrieveMilestone(*track, PLMCfgInString("M1"), m1);
  ctx->AddMilestone(*track, Guid(52), PLMCfgInString("M2"), PLMCfgInTreeEvalIndex({2}), nullptr, m1);
  ctx->ActivateDate();
  PLMCfgEePredefEff* change = new PLMCfgEePredefEff(PLMCfgInString("CHG-1"), Guid(60), PLMCfgEePredefEff::OFFICIALIZED,
                                                    PLMCfgEePredefEff::TYPE_IN_CONTEXT);
  ctx->AddChangeRef(change);
  PLMCfgEeBasicEff* inherited = new PLMCfgEeBasicEff(PLMCfgInString("Frame"), Guid(70));
  PLMCfgInList models(PLMCfgEeModelDico::sType());
  models.PutBack(trike);
  ctx->AddInheritedEff(inherited, models);
  return ctx;
}

// Takes the pointer by reference and resets it, so the caller can hand the same variable to
// another read. A null map is left alone.
void FreeMap(PLMCfgInMap*& map) {
  if (!map) return;
  map->DeleteAll();
  delete map;
  map = nullptr;
}

// Starts from a fresh data object and output buffer on each call, so the results of two calls can
// be compared byte for byte.
std::vector<unsigned char> WriteBack(const PLMCfgInMap& map) {
  PLMCfgBinaryExprData data;
  PLMCfgBioBufferOut out;
  if (FAILED(PLMCfgBinaryExprParser::Write(map, data, out, 1))) std::abort();  // what was read must be writable
  return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size) {
  // Built on the first call and kept for the whole process. All inputs share it, so anything that
  // altered it would make a result depend on the inputs run before.
  static PLMCfgEeExpressionContext* s_context = BuildContext();
  if (in_size == 0) return 0;
  // A one-byte input gives an empty buffer, which still goes through the calls below.
  std::vector<unsigned char> bytes(in_data + 1, in_data + in_size);
  if (in_data[0] & 1) fuzz_support::Reseal(bytes);

  PLMCfgBioBuffer* view = PLMCfgBioBuffer::CreateView(bytes.data(), bytes.size());
  // These two queries work on the raw bytes without the context, whether or not the full read
  // later succeeds. Their results are ignored; they only have to return.
  PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
  PLMCfgBinaryExprParser::GetValuatedDomains(*view, domains);
  PLMCfgExpressionObjectType type = PLMCfgExpressionObjectType_Unknown;
  PLMCfgBinaryExprParser::GetExpressionType(*view, type);
  delete view;

  PLMCfgBinaryExprData data;
  data.m_pBinaryExpression = new PLMCfgBioBuffer(bytes.data(), bytes.size());
  data.createVolatileCriteriaList(*s_context);
  // Must start as null, since a non-null value after a failed read is treated as an error below.
  PLMCfgInMap* map = nullptr;
  PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
  if (SUCCEEDED(PLMCfgBinaryExprParser::Read(data, map, status, 0, -2))) {
    if (!map) std::abort();
    // The first output is not compared with the input, which may read well and yet be written
    // differently. Only the second output must equal the first: input X may give Y, but Y must
    // give Y again.
    const std::vector<unsigned char> once = WriteBack(*map);
    FreeMap(map);
    PLMCfgBinaryExprData again;
    again.m_pBinaryExpression = new PLMCfgBioBuffer(once.data(), once.size());
    again.createVolatileCriteriaList(*s_context);
    if (FAILED(PLMCfgBinaryExprParser::Read(again, map))) std::abort();
    if (WriteBack(*map) != once) std::abort();
    FreeMap(map);
  } else if (map) {
    std::abort();  // a failed read hands nothing out
  }
  // Rejected inputs also end here with 0; broken expectations are reported by aborting, not
  // through the return value.
  return 0;
}
