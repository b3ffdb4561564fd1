#pragma once
// ORXCfgExpressionFactory: the platform's way to the component's expression
// factory, made from its late type "ORXCfgExpressionFactoryImpl_LT", and the
// kinds of basic expression it creates.
class ORXICfgPrivateExpressionFactoryImpl;

class ORXCfgExpressionFactory {
public:
  ORXCfgExpressionFactory() = delete;

  // Kind of a basic expression; any other value is refused.
  enum BASIC_EXPRESSION_TYPE : int {
    BASIC_TRUE = 0,   // the constant TRUE
    BASIC_FALSE = 1   // the constant FALSE
  };

  static const char* const LateTypeName;  // "ORXCfgExpressionFactoryImpl_LT"

  // A new factory with one reference for the caller; null when the factory
  // is not registered or makes none.
  static ORXICfgPrivateExpressionFactoryImpl* GetExpressionFactory();
};
