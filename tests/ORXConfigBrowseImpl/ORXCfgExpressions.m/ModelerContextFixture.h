#pragma once
// Test fixture of the modeler-to-engine context: an in-memory session and a
// fresh context. After each test the context is released and every modeler
// object must hold only the session's reference again.
#include <gtest/gtest.h>

#include "ORXCfgMemSession.h"
#include "ORXCfgModelerToEngineContext.h"
#include "ORXRefPtr.h"

class ModelerContextFixture : public testing::Test {
protected:
  void TearDown() override {
    context.reset();
    for (ORXCfgMemObject* object : session->Objects())
      EXPECT_EQ(object->RefCount(), 1u) << object->MemClassName() << " " << object->Name().str();
  }

  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXRefPtr<ORXCfgModelerToEngineContext> context =
      ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
};
