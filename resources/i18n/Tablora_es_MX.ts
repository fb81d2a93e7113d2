<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's texts are Spanish where they are written, in the forms and in the code; an entry here
     gives each text that goes through tr() as it is shown, in the program's usted register. -->
<TS version="2.1" language="es_MX">
<context>
    <name>ExportDialog</name>
    <message>
        <source>Exportar pizarra</source>
        <translation>Exportar pizarra</translation>
    </message>
    <message>
        <source>FORMATO</source>
        <translation>FORMATO</translation>
    </message>
    <message>
        <source>Imagen PNG</source>
        <translation>Imagen PNG</translation>
    </message>
    <message>
        <source>1× (1920 × 1080)</source>
        <translation>1× (1920 × 1080)</translation>
    </message>
    <message>
        <source>2× (3840 × 2160)</source>
        <translation>2× (3840 × 2160)</translation>
    </message>
    <message>
        <source>Fondo transparente</source>
        <translation>Fondo transparente</translation>
    </message>
    <message>
        <source>Solo la selección</source>
        <translation>Solo la selección</translation>
    </message>
    <message>
        <source>Seleccione elementos de la pizarra para exportar solo esos.</source>
        <translation>Seleccione elementos de la pizarra para exportar solo esos.</translation>
    </message>
    <message>
        <source>Documento PDF (una página horizontal)</source>
        <translation>Documento PDF (una página horizontal)</translation>
    </message>
    <message>
        <source>Copiar imagen</source>
        <translation>Copiar imagen</translation>
    </message>
    <message>
        <source>Copia la imagen PNG de la pizarra al portapapeles</source>
        <translation>Copia la imagen PNG de la pizarra al portapapeles</translation>
    </message>
    <message>
        <source>Imprimir...</source>
        <translation>Imprimir...</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Exportar...</source>
        <translation>Exportar...</translation>
    </message>
</context>
<context>
    <name>BoardExchange</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Pizarra1</source>
        <translation>Pizarra1</translation>
    </message>
    <message>
        <source>Exportar pizarra</source>
        <translation>Exportar pizarra</translation>
    </message>
    <message>
        <source>Documento PDF (*.pdf)</source>
        <translation>Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Imagen PNG (*.png)</source>
        <translation>Imagen PNG (*.png)</translation>
    </message>
    <message>
        <source>No se pudo exportar la pizarra.</source>
        <translation>No se pudo exportar la pizarra.</translation>
    </message>
    <message>
        <source>Imprimir pizarra</source>
        <translation>Imprimir pizarra</translation>
    </message>
    <message>
        <source>No se pudo imprimir la pizarra.</source>
        <translation>No se pudo imprimir la pizarra.</translation>
    </message>
    <message>
        <source>Pegar</source>
        <translation>Pegar</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>Copiar</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Cortar</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Pegar</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Duplicar</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Eliminar</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Exportar pizarra</source>
        <translation>Exportar pizarra</translation>
    </message>
    <message>
        <source>Imprimir pizarra</source>
        <translation>Imprimir pizarra</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Algunas imágenes de esta pizarra no se pudieron mostrar. Se conservan en el archivo tal como estaban.</source>
        <translation>Algunas imágenes de esta pizarra no se pudieron mostrar. Se conservan en el archivo tal como estaban.</translation>
    </message>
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
    <name>ResizablePixmapItem</name>
    <message>
        <source>Imagen no disponible</source>
        <translation>Imagen no disponible</translation>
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
<context>
    <name>WorkProgress</name>
    <message>
        <source>Abriendo la pizarra...</source>
        <translation>Abriendo la pizarra...</translation>
    </message>
    <message>
        <source>Guardando la pizarra...</source>
        <translation>Guardando la pizarra...</translation>
    </message>
    <message>
        <source>Insertando la imagen...</source>
        <translation>Insertando la imagen...</translation>
    </message>
</context>
</TS>
