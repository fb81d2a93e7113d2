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
</context>
<context>
    <name>ResizablePixmapItem</name>
    <message>
        <source>Imagen no disponible</source>
        <translation>Imagen no disponible</translation>
    </message>
</context>
</TS>
