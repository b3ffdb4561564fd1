/*
 * Supplies the texts of the expression XML dialect as compile-time constants, grouped by the place
 * where a name may stand. Start tags are recognised by comparing these texts, and attribute
 * look-ups try the pointer before the text, so asking with the constant that the element's
 * attribute list was built from takes the short path. Each source file has its own copy of the
 * pointers, which is why a comparison by text must remain as the fallback. Changing a value
 * changes which documents are accepted.
 */
#pragma once
// Element names, attribute names and fixed values of the expression XML
// dialect (docs/xml-dialect.md). The readers and writers of this library and
// the code that writes filter documents element by element use these only.

// Roots and their attributes.
constexpr const char* EFFEXPR_ELEMENT_ROOT = "EffectivityExpression";
constexpr const char* FILTEREXPR_ELEMENT_ROOT = "FilterExpression";
constexpr const char* CHGEXPR_ELEMENT_ROOT = "ChangeExpression";
constexpr const char* MODELDICO_ELEMENT_ROOT = "ModelDictionary";
constexpr const char* ATTRIBUTE_NAMESPACE = "xmlns";
constexpr const char* ATTRIBUTE_XML_NAMESPACE = "xmlns:xsi";
constexpr const char* ATTRIBUTE_SCHEMA_LOCATION = "xsi:schemaLocation";
// The expression reader compares an xmlns attribute with this exact text; a root without xmlns is
// accepted, one with another value is refused.
constexpr const char* CFG_NAMESPACE = "urn:orx:cfg:xml:v2";
constexpr const char* VAL_XML_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance";
// A schema location pairs a namespace with a schema document, so its first half must stay equal to
// CFG_NAMESPACE. The expression reader accepts the attribute without looking at its value.
constexpr const char* EFFEXPR_SCHEMA_LOCATION = "urn:orx:cfg:xml:v2 EffectivityExpression.xsd";
constexpr const char* FILTEREXPR_SCHEMA_LOCATION = "urn:orx:cfg:xml:v2 FilterExpression.xsd";
constexpr const char* CHGEXPR_SCHEMA_LOCATION = "urn:orx:cfg:xml:v2 ChangeExpression.xsd";
constexpr const char* MODELDICO_SCHEMA_LOCATION = "urn:orx:cfg:xml:v2 ModelDictionary.xsd";

// Structure.
constexpr const char* ELEMENT_FILTERSELECTION = "FilterSelection";
constexpr const char* ELEMENT_CONTEXT = "Context";
constexpr const char* ELEMENT_GLOBAL = "Global";
constexpr const char* ELEMENT_OPERATION = "Operation";

// Criteria.
constexpr const char* ELEMENT_AND = "And";
constexpr const char* ELEMENT_OR = "Or";
constexpr const char* ELEMENT_NOT = "Not";
constexpr const char* ELEMENT_TRUE = "True";
constexpr const char* ELEMENT_FALSE = "False";
// Stands at two levels of an expression: the outer Feature names the feature and the one nested in
// it names the option.
constexpr const char* ELEMENT_FEATURE = "Feature";
constexpr const char* ELEMENT_SERIAL_SERIES = "SerialSeries";
constexpr const char* ELEMENT_TREE_SERIES = "TreeSeries";
constexpr const char* ELEMENT_MILESTONES_TRACK = "MilestonesTrack";
constexpr const char* ELEMENT_DATES = "Dates";
constexpr const char* ELEMENT_SINGLE = "Single";
constexpr const char* ELEMENT_RANGE = "Range";
constexpr const char* ELEMENT_CHANGE = "Change";
constexpr const char* ELEMENT_INHERITED = "InheritedEffectivity";

// Model dictionaries.
constexpr const char* ELEMENT_OPTION = "Option";
constexpr const char* ELEMENT_REVISION = "Revision";
constexpr const char* ELEMENT_ELEMENT = "Element";
constexpr const char* ELEMENT_MILESTONE = "Milestone";

// Attributes.
constexpr const char* ATTR_SELECTIONMODE = "SelectionMode";
constexpr const char* ATTR_HOLDER_TYPE = "HolderType";
constexpr const char* ATTR_HOLDER_NAME = "HolderName";
constexpr const char* ATTR_TYPE = "Type";
constexpr const char* ATTR_NAME = "Name";
constexpr const char* ATTR_REVISION = "Revision";
constexpr const char* ATTR_SELECTEDBY = "SelectedBy";
constexpr const char* ATTR_DISCIPLINE = "Discipline";
constexpr const char* ATTR_FROM = "From";
constexpr const char* ATTR_TO = "To";
constexpr const char* ATTR_FROM_REVISION = "FromRevision";
constexpr const char* ATTR_TO_REVISION = "ToRevision";
// Same text as ELEMENT_CHANGE, but as the attribute that names an Operation's change.
constexpr const char* ATTR_CHANGE = "Change";
constexpr const char* ATTR_PLMID = "PLMID";
constexpr const char* ATTR_ID = "Id";
constexpr const char* ATTR_EXCLUSIVE = "Exclusive";
constexpr const char* ATTR_DESCRIPTION = "Description";

// Fixed values.
constexpr const char* VAL_STRICT = "Strict";
constexpr const char* VAL_MODEL = "Model";
constexpr const char* VAL_PRODUCT_STATE = "ProductState";
constexpr const char* VAL_UNIT = "Unit";
constexpr const char* VAL_MANUF_PLAN = "ManufacturingPlan";
constexpr const char* VAL_CONFIG_FEATURE = "ConfigFeature";
constexpr const char* VAL_OP_CUT = "Cut";
constexpr const char* VAL_OP_CONSTRAIN = "Constrain";
constexpr const char* VAL_OP_EXTEND = "Extend";
