#pragma once
// An approver of an activity change or an attempt: returns true to let it
// happen.

#include <functional>

using TryerDelegate = std::function<bool()>;
