#pragma once
// ORXPLMSpaceServices: where the session's resolution space is found. The
// process has at most one such space at a time: the session that loads the
// modeler objects sets it, and clears it when it goes.
//
// Ownership: the services borrow the space set (no reference): the space
// clears itself (ClearResolutionSpace) before it goes. The space handed out
// carries one reference for the caller.
//   ORXPLMSpaceServices::SetResolutionSpace(session);            // no count taken
//   ORXIPLMSpace* p = nullptr;
//   if (SUCCEEDED(ORXPLMSpaceServices::GetResolutionSpace(0, ORXPLMSpaceServices::OrxZephrin, p))) p->Release();
//   ORXPLMSpaceServices::ClearResolutionSpace(session);          // in the session's destructor
// The calls are serialised; a space must not go while another thread asks for it.
#include "ORXResult.h"

class ORXIPLMSpace;

class ORXPLMSpaceServices {
public:
  ORXPLMSpaceServices() = delete;

  // The name of the session's resolution space.
  static const char* const OrxZephrin;

  // The resolution space of type 0 named OrxZephrin: S_OK with one reference.
  // E_INVALIDARG for another type or name; E_FAIL when no space is set. The
  // output is null on failure.
  static HRESULT GetResolutionSpace(int in_spaceType, const char* in_spaceName, ORXIPLMSpace*& out_pSpace);

  // Makes in_pSpace the resolution space (null: none), in place of the one set before.
  static void SetResolutionSpace(ORXIPLMSpace* in_pSpace);
  // Clears the resolution space only when it is in_pSpace.
  static void ClearResolutionSpace(const ORXIPLMSpace* in_pSpace);
};
