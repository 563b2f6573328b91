#pragma once

#include <string>
#include <vector>

#include "platform/engine/registry/TypeBuilder.h"

// Scene files write a behaviour's plain record member by member: `record.member`
// under the key `name`.
template <class T, class R, class V>
void RecordField(TypeBuilder<T>& b, std::string name, R T::*record, V R::*member) {
    b.template Property<V>(
        std::move(name), [record, member](const T& t) { return t.*record.*member; },
        [record, member](T& t, V value) { t.*record.*member = std::move(value); });
}

// A list of records is written as one list per member, `name.member`; entry i
// of every list makes record i.
template <class T, class R, class V>
void RecordListField(TypeBuilder<T>& b, std::string name, std::vector<R> T::*list, V R::*member) {
    b.template Property<std::vector<V>>(
        std::move(name),
        [list, member](const T& t) {
            std::vector<V> values;
            for (const R& r : t.*list)
                values.push_back(r.*member);
            return values;
        },
        [list, member](T& t, std::vector<V> values) {
            std::vector<R>& records = t.*list;
            if (records.size() < values.size())
                records.resize(values.size());
            for (size_t i = 0; i < values.size(); ++i)
                records[i].*member = std::move(values[i]);
        });
}
