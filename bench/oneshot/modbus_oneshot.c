/* The wall-time anchor for one ravelin-cli read: a libmodbus client that connects, reads N
 * holding registers from station 1 once, prints them one per line and exits.
 * Usage: modbus_oneshot DEVICE BAUD COUNT   (9600 or 115200, 8N1; COUNT 1..125).
 * Built by bench/cli_cost.sh against Debian's libmodbus (libmodbus-dev). */
#include <errno.h>
#include <modbus.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s DEVICE BAUD COUNT\n", argv[0]);
        return 2;
    }
    const int baud = atoi(argv[2]), count = atoi(argv[3]);
    if (count < 1 || count > MODBUS_MAX_READ_REGISTERS) {
        fprintf(stderr, "COUNT must be 1..%d\n", MODBUS_MAX_READ_REGISTERS);
        return 2;
    }
    modbus_t* ctx = modbus_new_rtu(argv[1], baud, 'N', 8, 1);
    if (ctx == NULL || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        fprintf(stderr, "%s: %s\n", argv[1], modbus_strerror(errno));
        if (ctx != NULL)
            modbus_free(ctx);
        return 1;
    }
    uint16_t values[MODBUS_MAX_READ_REGISTERS];
    const int got = modbus_read_registers(ctx, 0, count, values);
    if (got != count)
        fprintf(stderr, "read: %s\n", modbus_strerror(errno));
    for (int i = 0; i < got; ++i)
        printf("%u\n", values[i]);
    modbus_close(ctx);
    modbus_free(ctx);
    return got == count ? 0 : 1;
}
