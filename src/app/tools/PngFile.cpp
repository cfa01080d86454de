// PNG writer: see PngFile.h
