<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>JobRecorder</name>
    <message>
        <source>nothing was sent</source>
        <translation>no se envió nada</translation>
    </message>
    <message>
        <source>slot %1 %2 to %3</source>
        <translation>campo %1 de %2 a %3</translation>
    </message>
    <message>
        <source>records %1 to %2</source>
        <translation>registros %1 a %2</translation>
    </message>
    <message>
        <source>job %1 to %2 was interrupted and may have printed</source>
        <translation>el trabajo %1 a %2 se interrumpió y puede haberse impreso</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Form (copies, increments and the printer address are not saved in the file)</source>
        <translation>Guardar el formulario (las copias, los incrementos y la dirección de la impresora no se guardan en el archivo)</translation>
    </message>
    <message>
        <source>grade %1 (%2): %3</source>
        <translation>grado %1 (%2): %3</translation>
    </message>
    <message>
        <source>copy %1: </source>
        <translation>copia %1: </translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>1 error</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 errores</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 advertencia</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 advertencias</translation>
    </message>
    <message>
        <source>holds bytes that are not UTF-8, shown as %1 to %2; they are kept as they are</source>
        <translation>contiene bytes que no son UTF-8, mostrados como %1 a %2; se conservan tal cual</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>A data source of %1 records is open. Print record %2 only, or all %1 records?</source>
        <translation>Hay abierta una fuente de datos de %1 registros. ¿Imprimir solo el registro %2 o los %1 registros?</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Registro %1</translation>
    </message>
    <message>
        <source>All %1 Records</source>
        <translation>Los %1 registros</translation>
    </message>
    <message>
        <source>Cancel Printing</source>
        <translation>Cancelar la impresión</translation>
    </message>
    <message>
        <source>No further record will be printed. Record %1 is going out now: finish it, or cut it off where it stands (the printer may print part of it)?</source>
        <translation>No se imprimirá ningún otro registro. El registro %1 se está enviando ahora: ¿terminarlo o cortarlo donde está (la impresora puede imprimir parte de él)?</translation>
    </message>
    <message>
        <source>Finish Record %1</source>
        <translation>Terminar el registro %1</translation>
    </message>
    <message>
        <source>Cut It Off</source>
        <translation>Cortarlo</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Cambios sin guardar</translation>
    </message>
    <message>
        <source>The form %1 has changes that are not saved.</source>
        <translation>El formulario %1 tiene cambios sin guardar.</translation>
    </message>
    <message>
        <source>Save them first?</source>
        <translation>¿Guardarlos primero?</translation>
    </message>
    <message>
        <source>not saved: %1: %2</source>
        <translation>no guardado: %1: %2</translation>
    </message>
    <message>
        <source>Resolve Tickets in Doubt</source>
        <translation>Resolver los tiques en duda</translation>
    </message>
    <message>
        <source>In doubt: %1. Say what was found at the printer, as ranges such as 1-20,35.</source>
        <translation>En duda: %1. Indique lo que se encontró en la impresora, como intervalos del tipo 1-20,35.</translation>
    </message>
    <message>
        <source>&amp;Printed:</source>
        <translation>&amp;Impresos:</translation>
    </message>
    <message>
        <source>&amp;Not printed (sent again, same numbers):</source>
        <translation>&amp;No impresos (se envían de nuevo, mismos números):</translation>
    </message>
    <message>
        <source>&amp;Void (printed again as reprints):</source>
        <translation>An&amp;ulados (se imprimen de nuevo como reimpresiones):</translation>
    </message>
    <message>
        <source>Say what was found: printed, not printed or void</source>
        <translation>Indique lo que se encontró: impresos, no impresos o anulados</translation>
    </message>
    <message>
        <source>; the bars run off the ticket</source>
        <translation>; las barras se salen del tique</translation>
    </message>
</context>
<context>
    <name>karvel::AccessibleNames</name>
    <message>
        <source>slot %1 row</source>
        <translation>campo %1 fila</translation>
    </message>
    <message>
        <source>the slot&apos;s distance from the top of the ticket, in dots</source>
        <translation>distancia del campo al borde superior del tique, en puntos</translation>
    </message>
    <message>
        <source>slot %1 column</source>
        <translation>campo %1 columna</translation>
    </message>
    <message>
        <source>the slot&apos;s distance from the left of the ticket, in dots</source>
        <translation>distancia del campo al borde izquierdo del tique, en puntos</translation>
    </message>
    <message>
        <source>slot %1 font</source>
        <translation>campo %1 fuente</translation>
    </message>
    <message>
        <source>the slot&apos;s element kind: a font, a barcode, a QR code or a graphic</source>
        <translation>tipo de elemento del campo: una fuente, un código de barras, un código QR o un gráfico</translation>
    </message>
    <message>
        <source>slot %1 height</source>
        <translation>campo %1 altura</translation>
    </message>
    <message>
        <source>height magnification</source>
        <translation>ampliación de la altura</translation>
    </message>
    <message>
        <source>slot %1 width</source>
        <translation>campo %1 anchura</translation>
    </message>
    <message>
        <source>width magnification</source>
        <translation>ampliación de la anchura</translation>
    </message>
    <message>
        <source>slot %1 scale down</source>
        <translation>campo %1 reducción</translation>
    </message>
    <message>
        <source>scale-down factor</source>
        <translation>factor de reducción</translation>
    </message>
    <message>
        <source>slot %1 rotation</source>
        <translation>campo %1 rotación</translation>
    </message>
    <message>
        <source>rotation in degrees</source>
        <translation>rotación en grados</translation>
    </message>
    <message>
        <source>slot %1 text</source>
        <translation>campo %1 texto</translation>
    </message>
    <message>
        <source>the slot&apos;s text or data</source>
        <translation>texto o datos del campo</translation>
    </message>
    <message>
        <source>slot %1 get graphics</source>
        <translation>campo %1 cargar gráfico</translation>
    </message>
    <message>
        <source>choose the slot&apos;s graphic file</source>
        <translation>elegir el archivo gráfico del campo</translation>
    </message>
    <message>
        <source>slot %1 increment</source>
        <translation>campo %1 incremento</translation>
    </message>
    <message>
        <source>how much the slot&apos;s serial number changes from ticket to ticket</source>
        <translation>cuánto cambia el número de serie del campo de un tique a otro</translation>
    </message>
    <message>
        <source>printer resolution</source>
        <translation>resolución de la impresora</translation>
    </message>
    <message>
        <source>dots per inch</source>
        <translation>puntos por pulgada</translation>
    </message>
    <message>
        <source>ticket width</source>
        <translation>anchura del tique</translation>
    </message>
    <message>
        <source>in inches</source>
        <translation>en pulgadas</translation>
    </message>
    <message>
        <source>ticket length</source>
        <translation>longitud del tique</translation>
    </message>
    <message>
        <source>the text encoding of the job</source>
        <translation>codificación del texto del trabajo</translation>
    </message>
    <message>
        <source>number of tickets PRINT sends</source>
        <translation>número de tiques que envía PRINT</translation>
    </message>
    <message>
        <source>sends the job to the printer</source>
        <translation>envía el trabajo a la impresora</translation>
    </message>
    <message>
        <source>connects to the printer address</source>
        <translation>se conecta a la dirección de la impresora</translation>
    </message>
    <message>
        <source>prints through the system&apos;s print dialog instead of the printer address</source>
        <translation>imprime mediante el diálogo de impresión del sistema en lugar de la dirección de la impresora</translation>
    </message>
    <message>
        <source>printer address</source>
        <translation>dirección de la impresora</translation>
    </message>
    <message>
        <source>the printer&apos;s IP address; its colour shows the connection</source>
        <translation>dirección IP de la impresora; su color indica la conexión</translation>
    </message>
    <message>
        <source>empties every slot&apos;s text</source>
        <translation>vacía el texto de todos los campos</translation>
    </message>
    <message>
        <source>saves the form to a settings file</source>
        <translation>guarda el formulario en un archivo de ajustes</translation>
    </message>
    <message>
        <source>restores the form from a settings file</source>
        <translation>restaura el formulario desde un archivo de ajustes</translation>
    </message>
    <message>
        <source>ticket code</source>
        <translation>código del tique</translation>
    </message>
    <message>
        <source>the printer code of the ticket; Tab types a tab, Ctrl+Tab moves on</source>
        <translation>código de impresora del tique; Tab escribe un tabulador, Ctrl+Tab pasa al siguiente</translation>
    </message>
    <message>
        <source>status</source>
        <translation>estado</translation>
    </message>
</context>
<context>
    <name>karvel::CalibrationDialog</name>
    <message>
        <source>Printer Calibration</source>
        <translation>Calibración de la impresora</translation>
    </message>
    <message>
        <source>Printer (address:port or &quot;queue NAME&quot;):</source>
        <translation>Impresora (dirección:puerto o «queue NOMBRE»):</translation>
    </message>
    <message>
        <source>Across (dots along the ticket):</source>
        <translation>En horizontal (puntos a lo largo del tique):</translation>
    </message>
    <message>
        <source>Down (dots across the ticket):</source>
        <translation>Hacia abajo (puntos a lo ancho del tique):</translation>
    </message>
    <message>
        <source>Print the calibration ticket (the button below, or karvel send --calibration-ticket), read how far the cross at column 100, row 100 lies from where it prints, and type that in. Every job sent to this printer has its positions moved by the offset.</source>
        <translation>Imprima el tique de calibración (con el botón de abajo o con karvel send --calibration-ticket), mida cuánto se aparta la cruz de la columna 100, fila 100 del lugar donde se imprime y escríbalo aquí. Todo trabajo enviado a esta impresora desplaza sus posiciones en esa medida.</translation>
    </message>
    <message>
        <source>Print Calibration Ticket</source>
        <translation>Imprimir el tique de calibración</translation>
    </message>
    <message>
        <source>Sends the calibration ticket, at the form&apos;s resolution and size, to the printer the window prints to; the form stays as it is</source>
        <translation>Envía el tique de calibración, con la resolución y el tamaño del formulario, a la impresora en la que imprime la ventana; el formulario queda como está</translation>
    </message>
</context>
<context>
    <name>karvel::CopyStepper</name>
    <message>
        <source>Previous copy</source>
        <translation>Copia anterior</translation>
    </message>
    <message>
        <source>previous copy</source>
        <translation>copia anterior</translation>
    </message>
    <message>
        <source>Next copy</source>
        <translation>Copia siguiente</translation>
    </message>
    <message>
        <source>next copy</source>
        <translation>copia siguiente</translation>
    </message>
    <message>
        <source>copy </source>
        <translation>copia </translation>
    </message>
    <message>
        <source>Type a copy number and press Enter to show that copy</source>
        <translation>Escriba un número de copia y pulse Intro para mostrarla</translation>
    </message>
    <message>
        <source>copy shown</source>
        <translation>copia mostrada</translation>
    </message>
    <message>
        <source>copy %1 of %2</source>
        <translation>copia %1 de %2</translation>
    </message>
    <message>
        <source> of %1</source>
        <translation> de %1</translation>
    </message>
</context>
<context>
    <name>karvel::DataSourceDialog</name>
    <message>
        <source>Merge Data Source</source>
        <translation>Origen de datos para combinar</translation>
    </message>
    <message>
        <source>SQLite file, spreadsheet or postgresql://host/database</source>
        <translation>Archivo SQLite, hoja de cálculo o postgresql://host/base_de_datos</translation>
    </message>
    <message>
        <source>the first sheet</source>
        <translation>la primera hoja</translation>
    </message>
    <message>
        <source>SELECT name AS &quot;msg[0]&quot;, number AS &quot;msg[1]&quot; FROM tickets</source>
        <translation>SELECT name AS &quot;msg[0]&quot;, number AS &quot;msg[1]&quot; FROM tickets</translation>
    </message>
    <message>
        <source>&amp;Source:</source>
        <translation>O&amp;rigen:</translation>
    </message>
    <message>
        <source>S&amp;heet:</source>
        <translation>&amp;Hoja:</translation>
    </message>
    <message>
        <source>&amp;Query:</source>
        <translation>Con&amp;sulta:</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vista previa</translation>
    </message>
    <message>
        <source>the source holds nothing</source>
        <translation>el origen no contiene nada</translation>
    </message>
    <message>
        <source>each column sets the control it names</source>
        <translation>cada columna ajusta el control que nombra</translation>
    </message>
</context>
<context>
    <name>karvel::FilesFeature</name>
    <message>
        <source>no earlier session to recover</source>
        <translation>no hay ninguna sesión anterior que recuperar</translation>
    </message>
</context>
<context>
    <name>karvel::FindingMarkers</name>
    <message>
        <source>slot %1</source>
        <translation>campo %1</translation>
    </message>
    <message>
        <source>ticket</source>
        <translation>tique</translation>
    </message>
    <message>
        <source>slot %1 error</source>
        <translation>campo %1: error</translation>
    </message>
    <message>
        <source>slot %1 warning</source>
        <translation>campo %1: advertencia</translation>
    </message>
</context>
<context>
    <name>karvel::FormFiles</name>
    <message>
        <source>untitled</source>
        <translation>sin título</translation>
    </message>
    <message>
        <source>%1 (modified)</source>
        <translation>%1 (modificado)</translation>
    </message>
</context>
<context>
    <name>karvel::ImportFeature</name>
    <message>
        <source>Print jobs (*.prn *.PRN *.txt *.TXT);;All files (*)</source>
        <translation>Trabajos de impresión (*.prn *.PRN *.txt *.TXT);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>not imported: %1 is not a regular file of at most 1 GiB</source>
        <translation>no importado: %1 no es un archivo normal de 1 GiB como máximo</translation>
    </message>
    <message>
        <source>not imported: %1 holds no ticket</source>
        <translation>no importado: %1 no contiene ningún tique</translation>
    </message>
    <message>
        <source>byte %1: %2</source>
        <translation>byte %1: %2</translation>
    </message>
    <message>
        <source>slot %1: serial number from %2, increment %3</source>
        <translation>campo %1: número de serie desde %2, incremento %3</translation>
    </message>
    <message>
        <source>the imported form prints the ticket as the job does</source>
        <translation>el formulario importado imprime el tique igual que el trabajo</translation>
    </message>
    <message>
        <source>Ticket 1 of %1 from %2, %3 %4: %5.</source>
        <translation>Tique 1 de %1 de %2, %3 %4: %5.</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>copies</source>
        <translation>copias</translation>
    </message>
</context>
<context>
    <name>karvel::ImportReportDialog</name>
    <message>
        <source>Import Printer Code</source>
        <translation>Importar código de impresora</translation>
    </message>
</context>
<context>
    <name>karvel::JobLogDialog</name>
    <message>
        <source>on its way</source>
        <translation>en curso</translation>
    </message>
    <message>
        <source>interrupted: %1</source>
        <translation>interrumpido: %1</translation>
    </message>
    <message>
        <source>not sent: %1</source>
        <translation>no enviado: %1</translation>
    </message>
    <message>
        <source>complete</source>
        <translation>completo</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>fallido: %1</translation>
    </message>
    <message>
        <source>; slot %1 %2 to %3</source>
        <translation>; campo %1 de %2 a %3</translation>
    </message>
    <message>
        <source>; records %1 to %2</source>
        <translation>; registros %1 a %2</translation>
    </message>
    <message>
        <source>; printer replied %1</source>
        <translation>; la impresora respondió %1</translation>
    </message>
    <message>
        <source>; reprint of job %1</source>
        <translation>; reimpresión del trabajo %1</translation>
    </message>
    <message>
        <source>Job Log</source>
        <translation>Registro de trabajos</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>Trabajo</translation>
    </message>
    <message>
        <source>Time (UTC)</source>
        <translation>Hora (UTC)</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Tickets</source>
        <translation>Tiques</translation>
    </message>
    <message>
        <source>Bytes kept</source>
        <translation>Bytes guardados</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Reprint sends the job&apos;s exact bytes again through the current printer connection. It prints the same serial numbers and does not advance them.</source>
        <translation>Reimprimir vuelve a enviar exactamente los bytes del trabajo por la conexión actual con la impresora. Imprime los mismos números de serie y no los avanza.</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Reimprimir</translation>
    </message>
    <message>
        <source>kept</source>
        <translation>guardado</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>demasiado grande</translation>
    </message>
    <message>
        <source>dropped</source>
        <translation>descartado</translation>
    </message>
    <message>
        <source>%1, run %2</source>
        <translation>%1, tirada %2</translation>
    </message>
</context>
<context>
    <name>karvel::MenuBar</name>
    <message>
        <source>Job &amp;Log…</source>
        <translation>Registro de &amp;trabajos…</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>&amp;Printed Ticket</source>
        <translation>Tique &amp;impreso</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Abrir…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Guardar &amp;como…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Abrir &amp;reciente</translation>
    </message>
    <message>
        <source>Re&amp;cover Last Session</source>
        <translation>Recu&amp;perar la última sesión</translation>
    </message>
    <message>
        <source>&amp;Merge Data…</source>
        <translation>Com&amp;binar datos…</translation>
    </message>
    <message>
        <source>&amp;Import Printer Code…</source>
        <translation>&amp;Importar código de impresora…</translation>
    </message>
    <message>
        <source>Undo &amp;Form Change</source>
        <translation>Deshacer cambio del &amp;formulario</translation>
    </message>
    <message>
        <source>&amp;Redo Form Change</source>
        <translation>&amp;Rehacer cambio del formulario</translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation>No hay archivos recientes</translation>
    </message>
    <message>
        <source>Print R&amp;un…</source>
        <translation>Tira&amp;da…</translation>
    </message>
    <message>
        <source>Merge from Data&amp;base…</source>
        <translation>Co&amp;mbinar desde una base de datos…</translation>
    </message>
</context>
<context>
    <name>karvel::MergeBar</name>
    <message>
        <source>first record</source>
        <translation>primer registro</translation>
    </message>
    <message>
        <source>previous record</source>
        <translation>registro anterior</translation>
    </message>
    <message>
        <source>record shown</source>
        <translation>registro mostrado</translation>
    </message>
    <message>
        <source>next record</source>
        <translation>registro siguiente</translation>
    </message>
    <message>
        <source>last record</source>
        <translation>último registro</translation>
    </message>
    <message>
        <source>Stop Merge</source>
        <translation>Detener la combinación</translation>
    </message>
    <message>
        <source>record %1 of %2</source>
        <translation>registro %1 de %2</translation>
    </message>
</context>
<context>
    <name>karvel::MergeFeature</name>
    <message>
        <source>record %1 not sent (%2)</source>
        <translation>registro %1 no enviado (%2)</translation>
    </message>
    <message>
        <source>cancelled, record %1 cut off</source>
        <translation>cancelado, registro %1 cortado</translation>
    </message>
    <message>
        <source>record %1 cut off</source>
        <translation>registro %1 cortado</translation>
    </message>
    <message>
        <source>data file %1 %2</source>
        <translation>archivo de datos %1 %2</translation>
    </message>
    <message>
        <source>PRINT ignored: the merge is printing its records</source>
        <translation>PRINT ignorado: la combinación está imprimiendo sus registros</translation>
    </message>
    <message>
        <source>a job is still on its way: PRINT again for all records once it is taken</source>
        <translation>un trabajo sigue en curso: PRINT de nuevo para todos los registros cuando se haya recibido</translation>
    </message>
    <message>
        <source>Printing the merge…</source>
        <translation>Imprimiendo la combinación…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Printing record %1 of %2</source>
        <translation>Imprimiendo el registro %1 de %2</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>cancelado</translation>
    </message>
    <message>
        <source>job over 1 GiB</source>
        <translation>trabajo de más de 1 GiB</translation>
    </message>
    <message>
        <source>record %1 not sent</source>
        <translation>registro %1 no enviado</translation>
    </message>
    <message>
        <source>cancelled: record %1 is finished, no further record is printed</source>
        <translation>cancelado: el registro %1 se termina, no se imprime ningún otro registro</translation>
    </message>
    <message>
        <source>merge: %1</source>
        <translation>combinación: %1</translation>
    </message>
    <message>
        <source>merge stopped, %1: %2</source>
        <translation>combinación detenida, %1: %2</translation>
    </message>
    <message>
        <source>no record sent</source>
        <translation>ningún registro enviado</translation>
    </message>
    <message>
        <source>record %1 of %2 sent</source>
        <translation>registro %1 de %2 enviado</translation>
    </message>
    <message>
        <source>records %1 to %2 of %3 sent</source>
        <translation>registros %1 a %2 de %3 enviados</translation>
    </message>
    <message>
        <source>no record printed</source>
        <translation>ningún registro impreso</translation>
    </message>
    <message>
        <source>record %1 printed</source>
        <translation>registro %1 impreso</translation>
    </message>
    <message>
        <source>records %1 to %2 printed</source>
        <translation>registros %1 a %2 impresos</translation>
    </message>
    <message>
        <source>; record %1 was going out and may have printed (see File → Job Log…)</source>
        <translation>; el registro %1 se estaba enviando y puede haberse impreso (véase File → Registro de trabajos…)</translation>
    </message>
    <message>
        <source>the merge of %1 stopped when the viewer closed unexpectedly: %2</source>
        <translation>la combinación de %1 se detuvo cuando el visor se cerró de forma inesperada: %2</translation>
    </message>
    <message>
        <source>Go On with the Merge?</source>
        <translation>¿Continuar la combinación?</translation>
    </message>
    <message>
        <source>%1.

Go on from record %2?</source>
        <translation>%1.

¿Continuar desde el registro %2?</translation>
    </message>
</context>
<context>
    <name>karvel::PositionReadout</name>
    <message>
        <source>slot %1: row %2 dots</source>
        <translation>campo %1: fila %2 puntos</translation>
    </message>
    <message>
        <source>slot %1: column %2 dots</source>
        <translation>campo %1: columna %2 puntos</translation>
    </message>
</context>
<context>
    <name>karvel::PreviewFeature</name>
    <message>
        <source>copies: at most %1 per pass, the rest are left out</source>
        <translation>copias: como máximo %1 por pasada, el resto se omite</translation>
    </message>
</context>
<context>
    <name>karvel::PrintRunDialog</name>
    <message>
        <source>Print Run</source>
        <translation>Tirada</translation>
    </message>
    <message>
        <source>letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;</source>
        <translation>letras, dígitos, &apos;-&apos;, &apos;_&apos; y &apos;.&apos;</translation>
    </message>
    <message>
        <source>One a line: 192.168.1.50:9100, or queue:NAME</source>
        <translation>Una por línea: 192.168.1.50:9100, o queue:NOMBRE</translation>
    </message>
    <message>
        <source>as the run suits</source>
        <translation>según la tirada</translation>
    </message>
    <message>
        <source> tickets</source>
        <translation> tiques</translation>
    </message>
    <message>
        <source>Tickets:</source>
        <translation>Tiques:</translation>
    </message>
    <message>
        <source>Run &amp;name:</source>
        <translation>&amp;Nombre de la tirada:</translation>
    </message>
    <message>
        <source>&amp;Printers:</source>
        <translation>Im&amp;presoras:</translation>
    </message>
    <message>
        <source>&amp;Block size:</source>
        <translation>Tamaño de &amp;bloque:</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Iniciar</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Detener</translation>
    </message>
    <message>
        <source>The blocks on their way finish; no new block starts</source>
        <translation>Los bloques en curso terminan; no empieza ningún bloque nuevo</translation>
    </message>
    <message>
        <source>Tickets</source>
        <translation>Tiques</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>Bloques</translation>
    </message>
    <message>
        <source>Last outcome</source>
        <translation>Último resultado</translation>
    </message>
    <message>
        <source>&amp;Resolve…</source>
        <translation>&amp;Resolver…</translation>
    </message>
    <message>
        <source>: nothing sent</source>
        <translation>: no se envió nada</translation>
    </message>
    <message>
        <source>run %1: no new block starts; the blocks on their way finish</source>
        <translation>tirada %1: no empieza ningún bloque nuevo; los bloques en curso terminan</translation>
    </message>
    <message>
        <source>&amp;Go On</source>
        <translation>C&amp;ontinuar</translation>
    </message>
    <message>
        <source>Run %1: %2</source>
        <translation>Tirada %1: %2</translation>
    </message>
    <message>
        <source>Run %1: %2 tickets in blocks of %3, %4</source>
        <translation>Tirada %1: %2 tiques en bloques de %3, %4</translation>
    </message>
    <message>
        <source>running</source>
        <translation>en curso</translation>
    </message>
    <message>
        <source>dropped: %1</source>
        <translation>descartada: %1</translation>
    </message>
    <message>
        <source>trying again</source>
        <translation>reintentando</translation>
    </message>
    <message>
        <source>printing</source>
        <translation>imprimiendo</translation>
    </message>
    <message>
        <source>idle</source>
        <translation>inactiva</translation>
    </message>
    <message>
        <source>No ticket in doubt</source>
        <translation>Ningún tique en duda</translation>
    </message>
    <message>
        <source>In doubt: %1</source>
        <translation>En duda: %1</translation>
    </message>
    <message>
        <source>recorded; tickets found not printed go again with Go On</source>
        <translation>registrado; los tiques que resultaron no impresos se envían de nuevo con «Continuar»</translation>
    </message>
</context>
<context>
    <name>karvel::PrintRunFeature</name>
    <message>
        <source>%1 copies of each of the %2 records of the merge data, as the merge prints them</source>
        <translation>%1 copias de cada uno de los %2 registros de los datos de combinación, tal como los imprime la combinación</translation>
    </message>
    <message>
        <source>%1 copies of the form, as PRINT sends them</source>
        <translation>%1 copias del formulario, tal como las envía PRINT</translation>
    </message>
</context>
<context>
    <name>karvel::PrintTarget</name>
    <message>
        <source>Where PRINT sends the job: the typed IP address, or a print spooler queue</source>
        <translation>Adónde envía PRINT el trabajo: a la dirección IP escrita o a una cola del gestor de impresión</translation>
    </message>
    <message>
        <source>print target</source>
        <translation>destino de impresión</translation>
    </message>
    <message>
        <source>typed IP address</source>
        <translation>dirección IP escrita</translation>
    </message>
    <message>
        <source>queue %1</source>
        <translation>cola %1</translation>
    </message>
</context>
<context>
    <name>karvel::PrintedView</name>
    <message>
        <source>Zoom of the printed ticket (Ctrl+wheel, Ctrl++, Ctrl+-, Ctrl+0 to fit); 100 % shows one printer dot on one screen pixel</source>
        <translation>Zoom del tique impreso (Ctrl+rueda, Ctrl++, Ctrl+-, Ctrl+0 para ajustar); 100 % muestra un punto de impresora en un píxel de pantalla</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>zoom</source>
        <translation>nivel de zoom</translation>
    </message>
    <message>
        <source>The ticket as designed, or as a printer prints it: with its calibration offset applied, as PRINT sends it there</source>
        <translation>El tique tal como se diseñó, o tal como lo imprime una impresora: con su desplazamiento de calibración aplicado, como PRINT se lo envía</translation>
    </message>
    <message>
        <source>printed as</source>
        <translation>impreso como</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>tal como se diseñó</translation>
    </message>
    <message>
        <source>as %1 prints it (%2)</source>
        <translation>tal como lo imprime %1 (%2)</translation>
    </message>
    <message>
        <source>shown as designed: %1</source>
        <translation>mostrado tal como se diseñó: %1</translation>
    </message>
</context>
<context>
    <name>karvel::PrintingFeature</name>
    <message>
        <source>printer reply: %1</source>
        <translation>respuesta de la impresora: %1</translation>
    </message>
    <message>
        <source>1 ticket</source>
        <translation>1 tique</translation>
    </message>
    <message>
        <source>%1 tickets</source>
        <translation>%1 tiques</translation>
    </message>
    <message>
        <source>printed %1, %2 bytes</source>
        <translation>%1 impreso(s), %2 bytes</translation>
    </message>
    <message>
        <source>%1, job %2</source>
        <translation>%1, trabajo %2</translation>
    </message>
    <message>
        <source>PRINT held until the job before it is taken</source>
        <translation>PRINT espera hasta que se reciba el trabajo anterior</translation>
    </message>
    <message>
        <source>: nothing sent</source>
        <translation>: no se envió nada</translation>
    </message>
    <message>
        <source>%1 with %2&apos;s offset %3: nothing sent</source>
        <translation>%1 con el desplazamiento %3 de %2: no se envió nada</translation>
    </message>
    <message>
        <source>job over 1 GiB: %1 copies left out, nothing sent</source>
        <translation>trabajo de más de 1 GiB: %1 copias omitidas, no se envió nada</translation>
    </message>
    <message>
        <source>handing the job to queue %1</source>
        <translation>entregando el trabajo a la cola %1</translation>
    </message>
    <message>
        <source>not connected to the printer at %1</source>
        <translation>sin conexión con la impresora en %1</translation>
    </message>
    <message>
        <source>job not sent: %1</source>
        <translation>trabajo no enviado: %1</translation>
    </message>
    <message>
        <source>job %1 not sent again: a job is still on its way to the printer</source>
        <translation>trabajo %1 no reenviado: otro trabajo sigue en camino a la impresora</translation>
    </message>
    <message>
        <source>sending job %1 again to queue %2; serial numbers are not advanced</source>
        <translation>reenviando el trabajo %1 a la cola %2; los números de serie no avanzan</translation>
    </message>
    <message>
        <source>sending job %1 again; serial numbers are not advanced</source>
        <translation>reenviando el trabajo %1; los números de serie no avanzan</translation>
    </message>
    <message>
        <source>job %1 not sent again: not connected to the printer</source>
        <translation>trabajo %1 no reenviado: sin conexión con la impresora</translation>
    </message>
    <message>
        <source>%1; the job is not logged</source>
        <translation>%1; el trabajo no queda registrado</translation>
    </message>
    <message>
        <source>job %1 printed again as job %2; serial numbers not advanced</source>
        <translation>trabajo %1 reimpreso como trabajo %2; números de serie sin avanzar</translation>
    </message>
    <message>
        <source>calibration ticket not sent: a job is still on its way to the printer</source>
        <translation>tique de calibración no enviado: otro trabajo sigue en camino a la impresora</translation>
    </message>
</context>
<context>
    <name>karvel::QueuePrinter</name>
    <message>
        <source>%1 submitted</source>
        <translation>%1 enviado</translation>
    </message>
    <message>
        <source>%1 completed</source>
        <translation>%1 completado</translation>
    </message>
</context>
<context>
    <name>karvel::RecoverOffer</name>
    <message>
        <source>Recover the last session?</source>
        <translation>¿Recuperar la última sesión?</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Recuperar</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Descartar</translation>
    </message>
</context>
<context>
    <name>karvel::RunWorker</name>
    <message>
        <source>the job log cannot take the run&apos;s blocks (%1); the ledger has them all the same</source>
        <translation>el registro de trabajos no puede recoger los bloques de la tirada (%1); el libro de la tirada los contiene de todos modos</translation>
    </message>
    <message>
        <source>the ledger failed</source>
        <translation>el libro de la tirada falló</translation>
    </message>
</context>
<context>
    <name>karvel::SlotDrag</name>
    <message>
        <source>slot %1: row %2, column %3 dots</source>
        <translation>campo %1: fila %2, columna %3 puntos</translation>
    </message>
</context>
<context>
    <name>karvel::StockFeature</name>
    <message>
        <source>&amp;Stock</source>
        <translation>&amp;Soporte</translation>
    </message>
    <message>
        <source>Show Stock Artwork</source>
        <translation>Mostrar el diseño del soporte</translation>
    </message>
    <message>
        <source>No Stock</source>
        <translation>Sin soporte</translation>
    </message>
    <message>
        <source> (yours)</source>
        <translation> (suyo)</translation>
    </message>
    <message>
        <source>Save as Stock…</source>
        <translation>Guardar como soporte…</translation>
    </message>
    <message>
        <source>Artwork Opacity…</source>
        <translation>Opacidad del diseño…</translation>
    </message>
    <message>
        <source>Printer Calibration…</source>
        <translation>Calibración de la impresora…</translation>
    </message>
    <message>
        <source>The stock&apos;s artwork %1 could not be read</source>
        <translation>No se pudo leer el diseño %1 del soporte</translation>
    </message>
    <message>
        <source>The stock was not saved: %1</source>
        <translation>El soporte no se guardó: %1</translation>
    </message>
    <message>
        <source>Save as Stock</source>
        <translation>Guardar como soporte</translation>
    </message>
    <message>
        <source>The stock&apos;s name (its size, resolution, artwork and areas are kept):</source>
        <translation>Nombre del soporte (se conservan su tamaño, resolución, diseño y zonas):</translation>
    </message>
    <message>
        <source>Artwork Opacity</source>
        <translation>Opacidad del diseño</translation>
    </message>
    <message>
        <source>Opacity of the stock&apos;s artwork (%):</source>
        <translation>Opacidad del diseño del soporte (%):</translation>
    </message>
    <message>
        <source>Print Calibration Ticket</source>
        <translation>Imprimir el tique de calibración</translation>
    </message>
</context>
</TS>
