// The table of the six methods the plug-in registers.
#include "plugin/methods.h"

// The six global methods, in the order the host registers them. Each
// declaration is handed to the host byte for byte.
MethodDefinition gMethodTable[kMethodCount] = {
    {reinterpret_cast<void*>(&vok_StrCheckType), nullptr,
     "vok_StrCheckType( Type as Integer )"},
    {reinterpret_cast<void*>(&vok_StrError), nullptr,
     "vok_StrError as Integer"},
    {reinterpret_cast<void*>(&vok_CountFields), nullptr,
     "vok_CountFields(source as string, separator as string) as integer"},
    {reinterpret_cast<void*>(&vok_NthField), nullptr,
     "vok_NthField(source as String, separator as String, fieldNumber as "
     "Integer) as String"},
    {reinterpret_cast<void*>(&vok_ReplaceAll), nullptr,
     "vok_ReplaceAll(sourceString as String, oldString as String, newString "
     "as String) as String"},
    {reinterpret_cast<void*>(&vok_Replace), nullptr,
     "vok_Replace(sourceString as String, oldString as String, newString as "
     "String) as String"},
};
