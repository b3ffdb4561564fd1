/*
 * Holds one process-wide pointer to the current resolution space, with one mutex guarding every
 * read and write of it. Only the getter takes a reference, on the caller's behalf.
 */
#include "ORXPLMSpaceServices.h"

#include <cstring>
#include <mutex>

#include "ORXIPLMSpace.h"

const char* const ORXPLMSpaceServices::OrxZephrin = "OrxZephrin";

namespace {
std::mutex s_lock;
ORXIPLMSpace* s_pSpace = nullptr;  // borrowed, or null
}  // namespace

HRESULT ORXPLMSpaceServices::GetResolutionSpace(int in_spaceType, const char* in_spaceName,
                                                ORXIPLMSpace*& out_pSpace) {
  out_pSpace = nullptr;
  if (in_spaceType != 0 || !in_spaceName || std::strcmp(in_spaceName, OrxZephrin) != 0) return E_INVALIDARG;
  std::lock_guard<std::mutex> guard(s_lock);
  if (!s_pSpace) return E_FAIL;
  // Counted while the lock is held, so a concurrent clear cannot slip in between the null check
  // and AddRef.
  s_pSpace->AddRef();
  out_pSpace = s_pSpace;
  return S_OK;
}

void ORXPLMSpaceServices::SetResolutionSpace(ORXIPLMSpace* in_pSpace) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_pSpace = in_pSpace;
}

void ORXPLMSpaceServices::ClearResolutionSpace(const ORXIPLMSpace* in_pSpace) {
  std::lock_guard<std::mutex> guard(s_lock);
  // If session B has replaced session A, A's late clear leaves B in place.
  if (in_pSpace && s_pSpace == in_pSpace) s_pSpace = nullptr;
}
