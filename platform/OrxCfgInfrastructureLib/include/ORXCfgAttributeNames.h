#pragma once
// The names of the attributes that the configuration reads from modeler
// objects (ORXICfgPrivateAttrAccess, ORXIInstance).
extern const char* const A_name;            // "name": the object's name
extern const char* const A_revision;        // "revision": a product state's or plan's revision text
extern const char* const A_revindex;        // "revindex": its sequence number in a serial series (integer)
extern const char* const A_NodeIndex;       // "NodeIndex": its tree index ("1", "1.2", …)
extern const char* const A_PLM_ExternalID;  // "PLM_ExternalID": the external identifier
