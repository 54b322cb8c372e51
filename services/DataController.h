#pragma once
// The per-type front of the persistence service: saves, loads and deletes
// the one record of type T through the saver chosen by SaveType.
//
// Every operation first checks that the controller is initialised and, if
// not, initialises it with the JSON saver (logged). Failures of the saver
// are logged by it and rethrown to the caller. Nothing is locked: one
// thread at a time per controller, and per file.

#include <concepts>
#include <exception>
#include <memory>
#include <string>

#include "engine/platform/StorageSync.h"
#include "engine/runtime/Log.h"
#include "services/BinarySaver.h"
#include "services/IData.h"
#include "services/ISaver.h"
#include "services/JsonSaver.h"
#include "services/SaveType.h"

template <class T>
requires std::derived_from<T, IData> && std::default_initializable<T>
class DataController {
public:
    DataController(const DataController&) = delete;
    DataController& operator=(const DataController&) = delete;

    // The one controller of T, created on first use; lives for the run.
    static DataController& Instance() {
        static DataController controller;
        return controller;
    }

    // First call: sets up the saver of `saveType` and marks the controller
    // initialised. Later calls only log that it already is. An unknown
    // `saveType` is logged and leaves the controller as it was.
    void Initialize(SaveType saveType) {
        if (isInitialized_) {
            engine::Log::Info("DataController is already initialized.");
            return;
        }
        isInitialized_ = SetUpSaver(saveType);
    }

    // Sets up a new saver of `saveType` also when already initialised, and
    // marks the controller initialised, so the forced saver is the one used.
    void ForceInitialize(SaveType saveType) {
        if (SetUpSaver(saveType)) isInitialized_ = true;
    }

    bool isInitialized() const { return isInitialized_; }
    // The saver in use; nullptr before initialisation.
    const ISaver<T>* saver() const { return dataSaver_.get(); }

    // Writes `data` to the saver's file; see ISaver::Save.
    void Save(const T* data) {
        EnsureInitialized();
        dataSaver_->Save(data);
    }
    void Save(const T& data) { Save(&data); }

    // The saved record, or a fresh saved one; see ISaver::Load.
    T Load() {
        EnsureInitialized();
        return dataSaver_->Load();
    }

    // Removes the saver's file if there is one.
    void Delete() {
        EnsureInitialized();
        dataSaver_->Delete();
    }

    // Save on a worker thread that this call joins before it returns. A
    // failure on the worker is carried over and rethrown here.
    void SaveConcurrent(const T* data) {
        EnsureInitialized();
        std::exception_ptr failure;
        RunJoined([this, data, &failure] {
            try {
                dataSaver_->Save(data);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure) std::rethrow_exception(failure);
    }
    void SaveConcurrent(const T& data) { SaveConcurrent(&data); }

    // Load on a worker thread that this call joins before it returns. A
    // failure on the worker is carried over and rethrown here.
    T LoadConcurrent() {
        EnsureInitialized();
        T result;
        std::exception_ptr failure;
        RunJoined([this, &result, &failure] {
            try {
                result = dataSaver_->Load();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure) std::rethrow_exception(failure);
        return result;
    }

private:
    DataController() = default;

    // Runs `work` on a worker thread and joins it; inline where the
    // platform has no threads (the browser build).
    template <typename F>
    static void RunJoined(F&& work) {
        engine::StorageSync::RunJoined(std::forward<F>(work));
    }

    void EnsureInitialized() {
        if (isInitialized_) return;
        engine::Log::Info("DataController is not initialized, initializing with Json save type");
        Initialize(SaveType::Json);
    }

    // False (logged) for a value that names no saver kind.
    bool SetUpSaver(SaveType saveType) {
        switch (saveType) {
            case SaveType::Json:
                dataSaver_ = std::make_unique<JsonSaver<T>>();
                return true;
            case SaveType::Binary:
                dataSaver_ = std::make_unique<BinarySaver<T>>();
                return true;
        }
        engine::Log::Error("DataController: save type " +
                           std::to_string(static_cast<int>(saveType)) +
                           " is neither Binary (0) nor Json (1); saver left unchanged");
        return false;
    }

    std::unique_ptr<ISaver<T>> dataSaver_;
    bool isInitialized_ = false;
};
