<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Every text of the program is Spanish where it is written; each entry here is its own translation. -->
<TS version="2.1" language="es_MX">
<context>
    <name>BoardWindow</name>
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
