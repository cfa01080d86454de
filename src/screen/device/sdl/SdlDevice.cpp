// SDL device: see SdlDevice.h
