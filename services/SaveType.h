#pragma once
// The file kinds DataController<T> can keep a record in.

enum class SaveType {
    Binary = 0,
    Json = 1,
};
