/*
 * Entry points that run the effectivity operations on serialized buffers or on lists of objects.
 * The exclusive-or overloads taking pointers check them and end in the reference overload, which
 * reads both buffers and then calls the operation. Results are built aside and handed over only on
 * success.
 */
#include "PLMCfgFltObjectServices.h"

#include <memory>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgFltEffectivityOps.h"
#include "PLMCfgInList.h"

namespace {

HRESULT ReadEff(PLMCfgBioBuffer& io_buf, std::unique_ptr<PLMCfgInObject>& out) {
  PLMCfgInObject* o = nullptr;
  HRESULT hr = PLMCfgCompiledBinaryParser::Read(io_buf, o);
  // Ownership is taken before the code is checked, so an object left behind by a failed read, or
  // one of another class, is still freed.
  out.reset(o);
  if (FAILED(hr)) return hr;
  return PLMCfgFltEffectivity::cast(o) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT PLMCfgFltObjectServices::XorOnEvol(PLMCfgBioBuffer& io_first, PLMCfgBioBuffer& io_second,
                                           const PLMCfgInGuid& in_model, PLMCfgFltEffectivity& out_result,
                                           const PLMCfgEeSemanticOptions& in_opt) {
  std::unique_ptr<PLMCfgInObject> a, b;
  HRESULT hr = ReadEff(io_first, a);
  // The second buffer is read only once the first has given an effectivity.
  if (FAILED(hr) || FAILED(hr = ReadEff(io_second, b))) return hr;
  // A separate result keeps out_result unchanged if the operation fails.
  PLMCfgFltEffectivity res;
  hr = PLMCfgFltEffectivityOps::XorOnEvol(*PLMCfgFltEffectivity::cast(a.get()), *PLMCfgFltEffectivity::cast(b.get()),
                                          in_model, in_opt, res);
  if (FAILED(hr)) return hr;
  out_result = std::move(res);
  return S_OK;
}

HRESULT PLMCfgFltObjectServices::XorOnEvol(PLMCfgBioBuffer* io_first, PLMCfgBioBuffer* io_second,
                                           const PLMCfgInGuid& in_model, PLMCfgFltEffectivity& out_result,
                                           const PLMCfgEeSemanticOptions& in_opt) {
  if (!io_first || !io_second) return E_INVALIDARG;
  return XorOnEvol(*io_first, *io_second, in_model, out_result, in_opt);
}

HRESULT PLMCfgFltObjectServices::XorOnEvol(PLMCfgBioBuffer& io_first, PLMCfgBioBuffer& io_second,
                                           const PLMCfgInGuid& in_model, PLMCfgFltEffectivity* out_result,
                                           const PLMCfgEeSemanticOptions& in_opt) {
  if (!out_result) return E_INVALIDARG;
  return XorOnEvol(io_first, io_second, in_model, *out_result, in_opt);
}

HRESULT PLMCfgFltObjectServices::GetIntersectionOfEffectivities(const PLMCfgInList& in_effs,
                                                                const PLMCfgInGuid& in_model,
                                                                PLMCfgFltEffectivity*& out_result,
                                                                const PLMCfgEeSemanticOptions& in_opt) {
  // Cleared first, so the caller sees null on every failure path.
  out_result = nullptr;
  std::vector<const PLMCfgFltEffectivity*> effs;
  for (PLMCfgInObject* o : in_effs) {
    const PLMCfgFltEffectivity* e = PLMCfgFltEffectivity::cast(o);
    if (!e) return E_INVALIDARG;
    // These pointers are borrowed: the list's objects must outlive the call and are not freed
    // here.
    effs.push_back(e);
  }
  std::unique_ptr<PLMCfgFltEffectivity> res(new PLMCfgFltEffectivity);
  HRESULT hr = PLMCfgFltEffectivityOps::Intersection(effs, in_model, in_opt, *res);
  if (FAILED(hr)) return hr;
  // From here the caller owns the result and must delete it; on failure the unique_ptr has already
  // done so.
  out_result = res.release();
  return S_OK;
}
