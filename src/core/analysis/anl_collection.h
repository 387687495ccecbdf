// The keyed containers the analysis store is made of: the run time's ordered map, with keys that compare as the
// text compare does (case, width and kana kind) for the collections and exactly for the dictionary.
#pragma once

#include "platform/scripting/ordered_map.h"
#include "platform/scripting/vb_fold.h"

#include <QString>

namespace anl {

// The key under which a collection files an item: the same for names that differ only as the text compare ignores.
QString FoldKey(const QString& key);

template <class T>
using KeyedCol = vb::OrderedMap<T, vb::TextKey>;  // VB Collection: keys compare as text
template <class T>
using ExactDic = vb::OrderedMap<T, QString>;      // Dictionary: keys are exact

}  // namespace anl
