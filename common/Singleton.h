#pragma once
// Process-wide objects made and ended only through CreateSingleton/DestroySingleton
// and reached through GetSingleton. T must provide `static QString ClassName()`.
// Misuse is a programming error and raises EAssertion with one of four fixed texts.
#include "Errors.h"
#include "Format.h"

#include <memory>
#include <utility>

template <class T>
class TSingleton {
public:
    template <class... Args>
    static T& CreateSingleton(Args&&... args)
    {
        if (s_instance)
            throw EAssertion(Format(QStringLiteral("Error: Object already created, use %s.GetSingleton."),
                                    {T::ClassName()}));
        s_creating = true;
        try {
            s_instance = new T(std::forward<Args>(args)...);
        } catch (...) {
            s_creating = false;
            throw;
        }
        s_creating = false;
        return *s_instance;
    }

    static T& GetSingleton()
    {
        if (!s_instance)
            throw EAssertion(Format(QStringLiteral("Error: Object not created, use %s.CreateSingleton."),
                                    {T::ClassName()}));
        return *s_instance;
    }

    static bool SingletonExists() { return s_instance != nullptr; }

    static void DestroySingleton()
    {
        T* doomed = s_instance;
        s_instance = nullptr;
        s_destroying = true;
        delete doomed;
        s_destroying = false;
    }

    // The direct destruction of the object; it would leave a dangling singleton.
    void Destroy()
    {
        throw EAssertion(Format(
            QStringLiteral("Error: Do not use %s.Destroy, this would destroy the singleton object, use %s.DestroySingleton !"),
            {T::ClassName(), T::ClassName()}));
    }

protected:
    TSingleton()
    {
        if (!s_creating)
            throw EAssertion(Format(QStringLiteral("Error: Do not use %s.Create, use %s.CreateSingleton."),
                                    {T::ClassName(), T::ClassName()}));
    }
    virtual ~TSingleton() = default;
    TSingleton(const TSingleton&) = delete;
    TSingleton& operator=(const TSingleton&) = delete;

private:
    static inline T* s_instance = nullptr;
    static inline bool s_creating = false;
    static inline bool s_destroying = false;
};
