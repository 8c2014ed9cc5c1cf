/*
 * Builds the Spanish help of the command-line tool and reports a command line that can't be
 * accepted. One function returns the whole help as a string and writes nothing, so its caller
 * picks the stream; the other puts a problem in front of that same text, sends both to the error
 * stream and hands back the exit code. Nothing is kept between calls: the database line at the end
 * of the help is filled in anew each time from EmployeeDatabase.
 */
#include "Usage.h"

#include "store/EmployeeDatabase.h"

// The text is a hand-kept copy of what the commands accept, so a changed option, file format or
// exit code has to be changed here too; the line starting with "Salida" repeats the values of
// ToolExit. Layout is by spaces: descriptions start after 32 columns, so "set-admin-password
// [--system]", 2 + 29 characters, leaves just one space. A longer form, like that of report, puts
// its description on the following line.
QString Usage::text()
{
    // The adjacent literals join into one string with two markers, %1 and %2, near its end. Both
    // values go to a single arg() call, which replaces the markers in one pass: a path that itself
    // contains "%2" is shown as it is, whereas chained arg() calls would substitute inside it. A
    // percent sign followed by a digit elsewhere in the help would be taken for a marker.
    return QStringLiteral(
               "Uso: tikora-db <orden> [argumentos]\n"
               "\n"
               "Órdenes:\n"
               "  init                          crea la base de datos vacía, con sus seis tablas\n"
               "  demo                          agrega empleados de demostración con contraseñas nuevas\n"
               "                                y una contraseña de administrador nueva, y las muestra\n"
               "  check [--repair]              comprueba la base de datos: sus tablas, columnas e\n"
               "                                índices, uno por línea lo que difiera, y la\n"
               "                                integridad del archivo. Con --repair rehace, en una\n"
               "                                sola transacción, los índices que faltan o están\n"
               "                                mal, sin tocar ningún registro; un índice único, solo\n"
               "                                si no hay registros repetidos (si los hay, los nombra\n"
               "                                y no repara nada). Nunca borra lo que sobra\n"
               "  set-admin-password [--system] pide la contraseña del administrador y la guarda\n"
               "                                (dos veces en la terminal, o una línea de la entrada\n"
               "                                estándar); nunca se da en la línea de órdenes.\n"
               "                                Con --system va al archivo de todo el equipo\n"
               "                                (/etc/xdg/Tikora/Tikora.conf), que vale para los\n"
               "                                usuarios que no tienen una propia\n"
               "  set-password NUMCON           pide la nueva contraseña del empleado de ese número de\n"
               "                                control (sin distinguir mayúsculas) y la guarda en\n"
               "                                lugar de la anterior (dos veces en la terminal, o una\n"
               "                                línea de la entrada estándar)\n"
               "  dismiss NUMCON                da de baja desde hoy al empleado de ese número de\n"
               "                                control (sin distinguir mayúsculas): ya no puede\n"
               "                                registrarse y sus registros se conservan\n"
               "  reinstate NUMCON              reactiva al empleado dado de baja\n"
               "  import-overtime ARCHIVO.csv   importa filas a tbHorasExtras/Sanciones: CSV en UTF-8,\n"
               "                                separado por comas, con la primera línea\n"
               "                                NumCon,Semana,TotalHrsExtraTrab,CostoHora,TotalPagar;\n"
               "                                decimales con punto (o con el separador regional,\n"
               "                                entre comillas si es una coma), sin separador de miles\n"
               "  copy ORIGEN DESTINO           copia la base de datos entera, tabla por tabla y en su\n"
               "                                orden, entre un archivo y un servidor PostgreSQL\n"
               "                                (cada uno, una ruta o una dirección postgresql://);\n"
               "                                el destino ha de estar vacío\n"
               "  report --from AAAA-MM-DD --to AAAA-MM-DD [--employee NUMCON]\n"
               "         [--format csv|pdf] [--output ARCHIVO]\n"
               "                                el reporte de asistencia del periodo (ambas fechas\n"
               "                                incluidas), de todos o de un empleado (su número de\n"
               "                                control, sin distinguir mayúsculas); en CSV va a la\n"
               "                                salida estándar si no se da --output\n"
               "  audit --from AAAA-MM-DD --to AAAA-MM-DD [--employee NUMCON]\n"
               "                                la bitácora del periodo (ambas fechas incluidas): quién\n"
               "                                cambió qué, desde qué equipo y programa, la más reciente\n"
               "                                primero, de todos o de un empleado, en CSV a la salida\n"
               "                                estándar\n"
               "  pending [--retry]             las registraciones que este reloj guardó mientras no\n"
               "                                había servidor: las que esperan y las que el servidor\n"
               "                                rechazó (ya había una de ese día). Con --retry envía\n"
               "                                ahora las que esperan, y sale con 1 si alguna sigue\n"
               "                                esperando\n"
               "  --help                        muestra esta ayuda\n"
               "\n"
               "Salida: 0 si todo fue bien, 1 si la orden falló, 2 si la orden está mal escrita.\n"
               "\n"
               "Base de datos: %1 = %2\n"
               "(la carpeta de la unidad A: es la clave A del grupo [drives] de Tikora.conf;\n"
               "con la clave url del grupo [database], p. ej. postgresql://tikora@servidor/tikora,\n"
               "se usa ese servidor PostgreSQL, con la contraseña en ~/.pgpass)\n")
        .arg(EmployeeDatabase::logicalPath(), EmployeeDatabase::displayName());
}

// Returns the exit code, so a caller can report and leave in one return statement. Call it before
// any work is done, since code 2 promises that nothing was.
int Usage::wrongUse(ToolOutput &io, const QString &problem)
{
    // The problem is streamed separately, not through arg(), so percent signs in it stay literal.
    // It needs no newline of its own: the two here end its line and leave a blank one before
    // "Uso:".
    io.err << "tikora-db: " << problem << "\n\n" << text();
    // QTextStream holds text in its own buffer; flushing here sends the message out before the
    // caller goes on.
    io.err.flush();
    return ExitWrongUse;
}
