/*
 * Holds the single definition of the string the windows share.
 */
#include "DatosCompartidos.h"

QString DatosCompartidos::strNumControl;
