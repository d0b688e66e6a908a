// The one error the serial component raises: a message a user can act on.
#pragma once

#include <stdexcept>
#include <string>

class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
