#pragma once
// The interface of every record kept by DataController<T>.

// A record type T is default-constructible and implements Init(). To be
// saved it also provides the serialisation hooks of the saver kinds in use:
// nlohmann/json's to_json/from_json for the JSON saver and a cereal
// `serialize` (or load/save) for the binary saver.
class IData {
public:
    virtual ~IData() = default;
    // Gives a freshly created record its starting values; called only on a
    // record that a load creates because no file exists yet.
    virtual void Init() = 0;
};
