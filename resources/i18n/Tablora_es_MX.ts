<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Every text of the program is Spanish in the forms and the code themselves; the compiled catalogue only declares the language. -->
<TS version="2.1" language="es_MX">
<context>
    <name>BoardWindow</name>
    <message>
        <source>* (Sin respaldo)</source>
        <translation>* (Sin respaldo)</translation>
    </message>
    <message>
        <source>No se pudo guardar la copia de recuperación. Se conserva la última copia guardada.</source>
        <translation>No se pudo guardar la copia de recuperación. Se conserva la última copia guardada.</translation>
    </message>
    <message>
        <source>La copia está dañada.</source>
        <translation>La copia está dañada.</translation>
    </message>
    <message>
        <source>Sus imágenes no caben en la memoria.</source>
        <translation>Sus imágenes no caben en la memoria.</translation>
    </message>
    <message>
        <source>No se pudo recuperar la pizarra. %1</source>
        <translation>No se pudo recuperar la pizarra. %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Descartar copia</source>
        <translation>Descartar copia</translation>
    </message>
    <message>
        <source>¿Desea descartar la copia de recuperación de «%1»? Los cambios que guarda se perderán.</source>
        <translation>¿Desea descartar la copia de recuperación de «%1»? Los cambios que guarda se perderán.</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Descartar</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>RecoveryCard</name>
    <message>
        <source>Tablora se cerró sin guardar «%1». Último cambio: %2</source>
        <translation>Tablora se cerró sin guardar «%1». Último cambio: %2</translation>
    </message>
    <message>
        <source>El archivo cambió en el disco después de esta copia: al guardar se le pedirá un nombre.</source>
        <translation>El archivo cambió en el disco después de esta copia: al guardar se le pedirá un nombre.</translation>
    </message>
    <message>
        <source>Recuperar</source>
        <translation>Recuperar</translation>
    </message>
    <message>
        <source>Copia de recuperación dañada</source>
        <translation>Copia de recuperación dañada</translation>
    </message>
    <message>
        <source>No se puede leer esta copia de recuperación. %1</source>
        <translation>No se puede leer esta copia de recuperación. %1</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Descartar</translation>
    </message>
    <message>
        <source>Más tarde</source>
        <translation>Más tarde</translation>
    </message>
</context>
<context>
    <name>RecoveryCopy</name>
    <message>
        <source>La copia está vacía.</source>
        <translation>La copia está vacía.</translation>
    </message>
    <message>
        <source>La copia está dañada: no tiene encabezado.</source>
        <translation>La copia está dañada: no tiene encabezado.</translation>
    </message>
    <message>
        <source>La copia es de otra versión del programa.</source>
        <translation>La copia es de otra versión del programa.</translation>
    </message>
    <message>
        <source>La copia está incompleta.</source>
        <translation>La copia está incompleta.</translation>
    </message>
    <message>
        <source>La copia está dañada: su tamaño no es el esperado.</source>
        <translation>La copia está dañada: su tamaño no es el esperado.</translation>
    </message>
    <message>
        <source>No se puede abrir la copia.</source>
        <translation>No se puede abrir la copia.</translation>
    </message>
</context>
<context>
    <name>RecoveryPanel</name>
    <message>
        <source>COPIAS DE RECUPERACIÓN</source>
        <translation>COPIAS DE RECUPERACIÓN</translation>
    </message>
</context>
</TS>
