#include "protocol/codes.h"

namespace protocol {

bool ReadsBits(Function function) {
    return function == Function::ReadCoils || function == Function::ReadDiscreteInputs;
}

bool ReadsRegisters(Function function) {
    return function == Function::ReadHoldingRegisters || function == Function::ReadInputRegisters;
}

bool IsWrite(Function function) {
    return function == Function::WriteSingleCoil || function == Function::WriteSingleRegister ||
           function == Function::WriteMultipleCoils || function == Function::WriteMultipleRegisters;
}

const char* ExceptionName(ExceptionCode code) {
    switch (code) {
    case ExceptionCode::IllegalFunction:
        return "illegal function";
    case ExceptionCode::IllegalDataAddress:
        return "illegal data address";
    case ExceptionCode::IllegalDataValue:
        return "illegal data value";
    case ExceptionCode::ServerDeviceFailure:
        return "server device failure";
    case ExceptionCode::Acknowledge:
        return "acknowledge";
    case ExceptionCode::ServerDeviceBusy:
        return "server device busy";
    case ExceptionCode::MemoryParityError:
        return "memory parity error";
    case ExceptionCode::GatewayPathUnavailable:
        return "gateway path unavailable";
    case ExceptionCode::GatewayTargetFailedToRespond:
        return "gateway target device failed to respond";
    }
    return "unknown";
}

} // namespace protocol
