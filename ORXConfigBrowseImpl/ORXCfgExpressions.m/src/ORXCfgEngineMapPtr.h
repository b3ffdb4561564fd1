#pragma once
// ORXCfgEngineMapPtr: owns a domain map of the engine (as read from a binary
// expression) together with the expressions it holds: when it goes, the map
// is emptied with DeleteAll and deleted. Take out first what is kept.
//   ORXCfgEngineMapPtr map(pRead);   // pRead from PLMCfgBinaryExprParser::Read
#include <memory>

#include "PLMCfgInMap.h"

struct ORXCfgEngineMapDeleter {
  void operator()(PLMCfgInMap* in_pMap) const {
    if (!in_pMap) return;
    in_pMap->DeleteAll();
    delete in_pMap;
  }
};
using ORXCfgEngineMapPtr = std::unique_ptr<PLMCfgInMap, ORXCfgEngineMapDeleter>;
