#include "ORXCfgExpressionFactory.h"

#include <gtest/gtest.h>

#include <cstring>

// Every expression interface compiles on its own in a user of this library.
#include "ORXICfgPrivateDependenciesNavigationServices.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpressionFactoryImpl.h"
#include "ORXICfgPrivateFilterExpression.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgEffectivityXMLExpression.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgXMLExpression.h"

namespace {

TEST(ORXCfgExpressionFactory, NoFactoryWithoutTheComponent) {
  // This test program does not load the component, so its late type is unknown.
  EXPECT_STREQ(ORXCfgExpressionFactory::LateTypeName, "ORXCfgExpressionFactoryImpl_LT");
  EXPECT_EQ(ORXCfgExpressionFactory::GetExpressionFactory(), nullptr);
}

}  // namespace
