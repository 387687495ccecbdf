// The store's record unpackers by position or name and the kind functions that turn the codes of the current
// records into icon keys, display names and legends.
#pragma once

#include <QString>

namespace Mod_Sub {

// The module record of an entry (1-based position, or a name in any letter case) into the module registers,
// and the component bound by name. True when both succeeded; MMn_ErrNo holds the first error number.
bool Set_Mdl_Fld(int position);
bool Set_Mdl_Fld(const QString& name);  // by position
// A member record by module (name or position) and member (key or position) into the member registers; when
// it is not stored the registers name the given module and key with an empty kind and start line 1.
bool Set_Mem_Fld(const QString& module, const QString& member);
bool Set_Mem_Fld(int module, int member);  // by names

QString Set_Mdl_Img();  // image key of the registers' module type ("C_Module", "C_Class" ...)
QString Set_Mem_Img();  // image key of the registers' member kind ("C_Sub", "C_Event" ...)
QString Set_Mdl_Typ(const QString& code);  // vb::Error 13 for a code that is not a number
QString Set_Mem_Typ();  // display name of the registers' member kind ("Sub", "Function" ...)
QString Set_Icn_NmE(const QString& key);  // English legend of an image key
QString Set_Icn_NmJ(const QString& key);  // Japanese legend of an image key

}  // namespace Mod_Sub

using Mod_Sub::Set_Mdl_Fld;
using Mod_Sub::Set_Mem_Fld;
using Mod_Sub::Set_Mdl_Img;
using Mod_Sub::Set_Mem_Img;
using Mod_Sub::Set_Mdl_Typ;
using Mod_Sub::Set_Mem_Typ;
using Mod_Sub::Set_Icn_NmE;
using Mod_Sub::Set_Icn_NmJ;
