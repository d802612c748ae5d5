#include "image/DeviceImage.h"

void resetImage(DeviceImage &image) {
    const auto access = image.Access;
    image = DeviceImage{};
    image.Access = access;
    image.Reserved_01 = 250000;
    image.Reserved_02 = 250000;
    image.Reserved_03 = 9600;
    image.Eth_IP = {192, 168, 0, 5};
    image.Eth_SM = {255, 255, 255, 0};
    image.Eth_GAT = {255, 255, 255, 255};
    image.Reserved_05 = 10000;
    image.Reserved_07 = 1;
    image.Reserved_08 = 9600;
    image.Eth_IP_Comp = {192, 168, 0, 10};
    image.wMBus_Options = 0x1E;
    image.Reserved_29 = 0x67C00;
}

void clearAccessEntries(DeviceImage &image) {
    image.Access.fill(MeterAccessEntry{});
}

void storeFixedValues(DeviceImage &image) {
    image.Reserved_18[32] = 19200;
    image.Reserved_19[2] = 0;
    image.Reserved_19[8] = 1;
    image.Reserved_19[14] = 8;
    image.Reserved_26 = {3, 5, 5};
}
